// Conversions of drawings of any size: the module pulls its input from JavaScript a chunk at a
// time and hands its output back a full buffer at a time, so a conversion holds a few buffers
// whatever the drawing's size, and nothing of it needs to fit in the module's 4 GiB. A plain
// script, as conversions.js is.
//
// The module converts synchronously, asking for each chunk as it needs it; a stream's chunks come
// when they come. So in Node the conversion runs in a worker thread of its own, which waits (on
// shared memory) for each chunk the calling thread reads from the source and hands over, while
// the calling thread's event loop goes on. The worker goes at most eight buffers ahead of what
// the caller has taken (stream_workers.js). Without worker threads (a browser) a stream's chunks
// are gathered and converted in memory on the calling thread, within the module's 4 GiB; a Blob,
// which a Web Worker can read synchronously, converts in one in slices, and so do the async
// calls' larger drawings (in memory).

// `instantiate()` makes an instance of the module synchronously; `platform` gives what Node has
// (index.cjs): `workerThreads()`, `fs()`, `stream()` and `workerScript`; a browser's entry gives
// nothing.
function dxfStreams(instantiate, conversions, platform) {
  const { ConversionError, shared } = conversions;
  const { releaseNumber, tellWarning, DIRECTIONS } = shared;
  const inNode = typeof platform.workerThreads === 'function';
  // Chunks of a drawing in memory that an async call hands to the worker one by one.
  const SLICE = 1 << 20;
  const READ_AHEAD = 4;
  const HANDOVER_BYTES = 1 << 20;
  const IN_THREAD_BYTES = 256 * 1024;
  // The slices of a browser worker's output Blobs read back as a stream's chunks.
  const STREAM_PART_BYTES = 1 << 20;

  function directionNumber(direction) {
    if (direction === undefined || direction === null) return DIRECTIONS.detect;
    if (direction !== 'toBinary' && direction !== 'toAscii') {
      throw new RangeError(`dxfconvert: direction must be 'toBinary' or 'toAscii', not ${JSON.stringify(direction)}`);
    }
    return DIRECTIONS[direction];
  }

  // What a conversion task carries to the worker, the options checked here.
  function taskOf(options) {
    const onWarning = options?.onWarning;
    if (onWarning !== undefined && typeof onWarning !== 'function') {
      throw new TypeError('dxfconvert: onWarning must be a function');
    }
    return { direction: directionNumber(options?.direction), release: releaseNumber(options?.release) };
  }

  // A chunk's bytes, not copied.
  function viewOf(value) {
    if (typeof value === 'string') throw new TypeError('dxfconvert: a stream\'s chunks must be bytes, not text');
    if (value instanceof ArrayBuffer) return new Uint8Array(value);
    if (ArrayBuffer.isView(value)) return new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
    throw new TypeError('dxfconvert: a stream\'s chunks must be Uint8Arrays, Buffers or ArrayBuffers');
  }

  // A copy of the bytes, in memory of its own that can be handed over (a chunk may be a Node
  // Buffer of the pool, a view into a larger drawing, or still the caller's).
  function chunkOf(bytes) {
    return bytes.slice();
  }

  // The chunks of a Node Readable, a Web ReadableStream, or an async (or plain) iterable, as an
  // async iterator whose return() gives the source up.
  function chunksOf(source) {
    if (typeof source === 'string') throw new TypeError('dxfconvert: a drawing is bytes, not text');
    if (source && typeof source.getReader === 'function' && typeof source.pipeTo === 'function') {
      const reader = source.getReader();
      return {
        next: () => reader.read(),
        return: async () => { await reader.cancel().catch(() => {}); return { done: true }; },
      };
    }
    if (source && typeof source[Symbol.asyncIterator] === 'function') return source[Symbol.asyncIterator]();
    if (source && typeof source[Symbol.iterator] === 'function' && !ArrayBuffer.isView(source)) {
      const iterator = source[Symbol.iterator]();
      return { next: async () => iterator.next(), return: async () => iterator.return?.() ?? { done: true } };
    }
    throw new TypeError('dxfconvert: the source must be a Readable, a ReadableStream or an iterable of byte chunks');
  }

  // Runs one conversion task in a worker thread, yielding the output's buffers as they come;
  // `feed` is called for each chunk handed over and gives a promise of
  // { chunk } | { end: true } | { failed: error }. The worker ends with the conversion, or as soon
  // as the caller stops taking the output.
  async function* inWorker(task, feed) {
    const { Worker, MessageChannel } = platform.workerThreads();
    const control = new SharedArrayBuffer(8);
    const signals = new Int32Array(control);  // [0]: chunks handed over, [1]: buffers taken
    const channel = new MessageChannel();
    const worker = new Worker(platform.workerScript, {
      workerData: { task, control, input: channel.port2 },
      transferList: [channel.port2],
    });
    const events = [];
    let wake = null;
    const tell = (event) => {
      events.push(event);
      if (wake) { wake(); wake = null; }
    };
    // The source's chunks are handed over READ_AHEAD ahead of what the worker has taken, so
    // that it seldom waits for the calling thread.
    let sourceFailure = null;
    let sourceEnded = false;
    let ahead = 0;
    let pumping = false;
    const handOver = async () => {
      let message;
      try {
        message = await feed();
      } catch (error) {
        message = { failed: error };
      }
      if (message.failed !== undefined) {
        sourceFailure = message.failed;
        message = { failed: true };
      }
      if (!message.chunk) sourceEnded = true;
      channel.port1.postMessage(message, message.chunk ? [message.chunk.buffer] : []);
      Atomics.add(signals, 0, 1);
      Atomics.notify(signals, 0);
    };
    const pump = async () => {
      if (pumping) return;
      pumping = true;
      while (ahead < READ_AHEAD && !sourceEnded) {
        ++ahead;
        await handOver();
      }
      pumping = false;
    };
    worker.on('message', (message) => {
      if (message.kind === 'took') {
        --ahead;
        pump();
      } else {
        tell(message);
      }
    });
    if (!task.files) pump();
    worker.on('error', (error) => tell({ kind: 'crashed', error }));
    worker.on('exit', (code) => tell({ kind: 'crashed', error: new Error(`dxfconvert: the conversion's worker stopped (${code})`) }));
    try {
      for (;;) {
        if (events.length === 0) await new Promise((resolve) => { wake = resolve; });
        const event = events.shift();
        if (event.kind === 'output') {
          yield event.bytes;
          Atomics.add(signals, 1, 1);
          Atomics.notify(signals, 1);
        } else if (event.kind === 'done') {
          return event;
        } else if (event.kind === 'failed') {
          const error = new ConversionError(event.report, new Uint8Array(0));
          if (sourceFailure !== null) error.cause = sourceFailure;
          throw error;
        } else {
          throw event.error;
        }
      }
    } finally {
      channel.port1.close();
      worker.removeAllListeners('exit');
      worker.terminate();
    }
  }

  // Without worker threads: the chunks gathered, converted in memory, and the output handed out
  // in slices; after a failure, what it wrote before it first.
  async function* inMemory(task, feed) {
    const parts = [];
    let size = 0;
    for (;;) {
      const message = await feed();
      if (message.failed !== undefined) throw message.failed;
      if (message.end) break;
      parts.push(message.chunk);
      size += message.chunk.length;
    }
    const whole = new Uint8Array(size);
    let at = 0;
    for (const part of parts.splice(0)) { whole.set(part, at); at += part.length; }
    const release = task.release < 0 ? undefined : `AC${String(task.release).padStart(4, '0')}`;
    const direction = task.direction === DIRECTIONS.detect ? conversions.detectDirection(whole) : task.direction === 2 ? 'toAscii' : 'toBinary';
    let result;
    const warnings = [];
    try {
      const output = conversions[direction](whole, { release, onWarning: (warning) => warnings.push(warning) });
      result = { kind: 'done', direction, warning: warnings[0], output };
    } catch (error) {
      if (!(error instanceof ConversionError)) throw error;
      for (let i = 0; i < error.output.length; i += SLICE) yield error.output.subarray(i, i + SLICE);
      error.output = new Uint8Array(0);
      throw error;
    }
    for (let i = 0; i < result.output.length; i += SLICE) yield result.output.subarray(i, i + SLICE);
    return { kind: 'done', direction, warning: result.warning };
  }

  // The conversion of the chunks `chunks` gives (an async iterator), as an async generator of
  // the output's buffers; its return value says the direction converted and the warning.
  async function* converted(chunks, options) {
    const task = taskOf(options);
    let finished = false;
    // A source's failure after some bytes: those go over first, the failure with the next.
    let failure = null;
    // Small chunks (a file stream's are 64 KiB) are joined into one of HANDOVER_BYTES, so that
    // the threads seldom speak.
    const feed = async () => {
      if (failure !== null) return { failed: failure };
      const parts = [];
      let size = 0;
      while (size < HANDOVER_BYTES) {
        let step;
        try {
          step = await chunks.next();
        } catch (error) {
          finished = true;
          if (parts.length === 0) throw error;
          failure = error;
          break;
        }
        if (step.done) { finished = true; break; }
        const part = viewOf(step.value);
        parts.push(part);
        size += part.length;
      }
      if (parts.length === 0) return { end: true };
      if (parts.length === 1) return { chunk: chunkOf(parts[0]) };
      const chunk = new Uint8Array(size);
      let at = 0;
      for (const part of parts) { chunk.set(part, at); at += part.length; }
      return { chunk };
    };
    try {
      const result = yield* (inNode ? inWorker(task, feed) : inMemory(task, feed));
      if (result.warning) tellWarning(result.warning, options?.onWarning);
      return { direction: result.direction, warning: result.warning };
    } finally {
      if (!finished) await chunks.return?.();
    }
  }

  /** The drawing that `source` gives, converted, given back the way the source came. */
  function convertStream(source, options) {
    const task = taskOf(options);  // wrong options throw here, before anything is read
    const isBlob = typeof Blob === 'function' && source instanceof Blob;
    if (isBlob && !inNode && browserWorker() !== null) return blobInWebWorker(source, task, options);
    if (isBlob) source = source.stream();
    const chunks = chunksOf(source);
    const output = converted(chunks, options);
    if (source && typeof source.getReader === 'function' && typeof source.pipeTo === 'function') {
      return asReadableStream(output);
    }
    if (inNode && source && typeof source.pipe === 'function' && typeof source.on === 'function') {
      return platform.stream().Readable.from(output, { objectMode: false, highWaterMark: 0 });
    }
    return output;
  }

  // The output buffers `output` (an async generator) gives, as a Web ReadableStream.
  function asReadableStream(output) {
    return new ReadableStream({
      async pull(controller) {
        const { value, done } = await output.next();
        if (done) controller.close();
        else controller.enqueue(value);
      },
      cancel: () => output.return(),
    }, { highWaterMark: 0 });
  }

  // A Blob (a File) converted in the browser's worker, which reads it in slices as the page's
  // worker does and hands the output back in Blobs (kept by the browser, on disk when large),
  // so a drawing of any size converts in bounded memory without shared memory.
  function blobInWebWorker(blob, task, options) {
    const worker = browserWorker();
    const id = ++webCallsMade;
    const answers = [];
    let wake = null;
    webCalls.set(id, {
      resolve: (answer) => {
        answers.push(answer);
        if (wake) { wake(); wake = null; }
      },
      keep: true,
    });
    worker.postMessage({ id, name: 'stream', blob, direction: task.direction, release: task.release });
    async function* output() {
      try {
        for (;;) {
          if (answers.length === 0) await new Promise((resolve) => { wake = resolve; });
          const answer = answers.shift();
          if (answer.part) {
            for (let at = 0; at < answer.part.size; at += STREAM_PART_BYTES) {
              yield new Uint8Array(await answer.part.slice(at, at + STREAM_PART_BYTES).arrayBuffer());
            }
          } else if (answer.failed) {
            throw new ConversionError(answer.failed, new Uint8Array(0));
          } else if (answer.broken) {
            // No worker after all (the page's policy refused it): here, in memory.
            yield* converted(chunksOf(blob.stream()), options);
            return;
          } else {
            if (answer.warning) tellWarning(answer.warning, options?.onWarning);
            return;
          }
        }
      } finally {
        webCalls.delete(id);
      }
    }
    return asReadableStream(output());
  }

  /** A transform of a drawing's bytes into the other encoding, for pipeThrough(). */
  class DxfConvertStream {
    constructor(options) {
      const input = new TransformStream();
      this.writable = input.writable;
      this.readable = convertStream(input.readable, options);
    }
  }

  // The drawing `bytes` converted off the calling thread (in Node), with what convert() gives.
  async function convertInWorker(bytes, options, direction) {
    const input = conversions.shared.bytesOf(bytes);
    let at = 0;
    const slices = {
      next: async () => {
        if (at >= input.length) return { done: true };
        const value = input.subarray(at, at + SLICE);
        at += SLICE;
        return { value, done: false };
      },
    };
    const parts = [];
    // The parts in one array, each let go once copied (an output of gigabytes is not held twice).
    const joined = () => {
      const whole = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
      let offset = 0;
      for (let i = 0; i < parts.length; ++i) {
        whole.set(parts[i], offset);
        offset += parts[i].length;
        parts[i] = null;
      }
      parts.length = 0;
      return whole;
    };
    const output = converted(slices, { ...options, direction });
    try {
      for (;;) {
        const step = await output.next();
        if (step.done) {
          const result = { direction: step.value.direction, output: joined() };
          if (step.value.warning) result.warning = step.value.warning;
          return result;
        }
        parts.push(step.value);
      }
    } catch (error) {
      if (error instanceof ConversionError) error.output = joined();
      throw error;
    }
  }

  // A browser's Web Worker for the async calls, made from this package's own functions' text
  // (no file to fetch): it converts in memory as the synchronous calls do. Null where workers
  // cannot be made from a blob (no Worker; a content security policy that refuses them), and
  // the calls then convert on the calling thread.
  let webWorker;
  const webCalls = new Map();
  let webCallsMade = 0;
  function browserWorker() {
    if (webWorker !== undefined) return webWorker;
    webWorker = null;
    if (typeof Worker !== 'function' || typeof Blob !== 'function' || typeof URL?.createObjectURL !== 'function') return null;
    const source = `var _scriptDir;\nvar createDxfModule = ${createDxfModule};\n${dxfConversions}\n${dxfFailureReport}\n` +
      `${dxfConvertBlobInWorker}\n(${dxfServeInMemoryConversions})();\n`;
    let url;
    try {
      url = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
      webWorker = new Worker(url);
    } catch {
      return null;
    } finally {
      if (url) setTimeout(() => URL.revokeObjectURL(url), 10000);
    }
    webWorker.onmessage = ({ data }) => {
      const call = webCalls.get(data.id);
      if (!call?.keep) webCalls.delete(data.id);
      call?.resolve(data);
    };
    // A worker that could not start (refused by the page's policy) answers nothing: its calls,
    // and every later one, convert here.
    webWorker.onerror = (event) => {
      event.preventDefault?.();
      webWorker = null;
      for (const call of webCalls.values()) call.resolve({ broken: true });
      webCalls.clear();
    };
    return webWorker;
  }

  // One call of the synchronous API (`name`) in the browser's worker, its result or its error
  // as the call on this thread gives them.
  async function inWebWorker(name, bytes, options) {
    const worker = browserWorker();
    const input = conversions.shared.bytesOf(bytes);
    const release = releaseNumber(options?.release) < 0 ? undefined : options.release;
    const answer = worker === null ? { broken: true } : await new Promise((resolve) => {
      const id = ++webCallsMade;
      webCalls.set(id, { resolve });
      const copy = input.slice();
      worker.postMessage({ id, name, bytes: copy, release }, [copy.buffer]);
    });
    if (answer.broken) return conversions[name](input, options);
    if (answer.failed) throw new ConversionError(answer.failed, answer.output);
    if (answer.warning) tellWarning(answer.warning, options?.onWarning);
    return answer.result;
  }

  // Whether an async call converts on the calling thread: a drawing that converts in less time
  // than a worker takes to start (a few milliseconds).
  function onThisThread(bytes) {
    return conversions.shared.bytesOf(bytes).length < IN_THREAD_BYTES;
  }

  /** toBinary, not blocking the calling thread. */
  async function toBinaryAsync(bytes, options) {
    if (onThisThread(bytes)) return conversions.toBinary(bytes, options);
    if (!inNode) return inWebWorker('toBinary', bytes, options);
    return (await convertInWorker(bytes, options, 'toBinary')).output;
  }
  /** toAscii, not blocking the calling thread. */
  async function toAsciiAsync(bytes, options) {
    if (onThisThread(bytes)) return conversions.toAscii(bytes, options);
    if (!inNode) return inWebWorker('toAscii', bytes, options);
    return (await convertInWorker(bytes, options, 'toAscii')).output;
  }
  /** convert, not blocking the calling thread. */
  async function convertAsync(bytes, options) {
    if (onThisThread(bytes)) return conversions.convert(bytes, options);
    if (!inNode) return inWebWorker('convert', bytes, options);
    return convertInWorker(bytes, options, undefined);
  }

  /** A file to a file in Node, in the conversion's few buffers; one file on both sides is refused. */
  async function convertFile(inputName, outputName, options) {
    if (!inNode) throw new Error('dxfconvert: convertFile needs Node\'s file system');
    const fs = platform.fs();
    const task = taskOf(options);
    if (sameFile(fs, inputName, outputName)) {
      throw conversions.shared.sameFileRefusal(task.direction === DIRECTIONS.toAscii ? 'toAscii' : 'toBinary');
    }
    const input = await fs.promises.open(inputName, 'r');
    let output = null;
    try {
      output = await fs.promises.open(outputName, 'w');
      task.files = { input: input.fd, output: output.fd };
      const steps = inWorker(task, async () => ({ end: true }));
      for (;;) {
        const step = await steps.next();
        if (step.done) {
          if (step.value.warning) tellWarning(step.value.warning, options?.onWarning);
          const result = { direction: step.value.direction };
          if (step.value.warning) result.warning = step.value.warning;
          return result;
        }
      }
    } finally {
      await output?.close();
      await input.close();
    }
  }

  // Two names of one file: the same text, or one existing file (a link, another spelling).
  function sameFile(fs, a, b) {
    if (String(a) === String(b)) return true;
    try {
      const first = fs.statSync(a);
      const second = fs.statSync(b);
      return first.dev === second.dev && first.ino === second.ino;
    } catch {
      return false;
    }
  }

  return { convertStream, DxfConvertStream, toBinaryAsync, toAsciiAsync, convertAsync, convertFile };
}

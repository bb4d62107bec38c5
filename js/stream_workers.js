// The workers' sides of the package's conversions off the calling thread (streams.js starts
// them): Node's worker thread of one stream conversion, and a browser's Web Worker of the async
// calls and of Blobs, whose text streams.js makes from these functions'. Plain scripts' functions,
// as the other parts'.

// The worker thread's side of a stream conversion (stream_worker.cjs): one conversion of the task
// that came with it, the chunks taken as the calling thread hands them over (or read from the
// task's file), the output posted back in full buffers, the result last.
function dxfServeStreamConversion(instantiate, workerThreads, fs) {
  const { parentPort, workerData, receiveMessageOnPort } = workerThreads;
  const { task, control, input } = workerData;
  const signals = new Int32Array(control);
  const STREAM_WINDOW = 8;
  const wasm = instantiate();
  const handle = wasm._dxf_new() >>> 0;
  let chunk = null;
  let offset = 0;
  let received = 0;
  let ended = false;
  let failed = false;
  let posted = 0;

  // The next chunk the calling thread has handed over, waiting for it when there is none yet.
  function nextChunk() {
    for (;;) {
      const message = receiveMessageOnPort(input);
      if (message !== undefined) {
        ++received;
        parentPort.postMessage({ kind: 'took' });
        return message.message;
      }
      Atomics.wait(signals, 0, received);
    }
  }

  function pullFromCaller(pointer, room) {
    while (!ended && !failed && (chunk === null || offset === chunk.length)) {
      const message = nextChunk();
      if (message.end) ended = true;
      else if (message.failed) failed = true;
      else { chunk = message.chunk; offset = 0; }
    }
    if (failed) return -5;  // EIO: the source failed
    if (ended) return 0;
    const n = Math.min(room, chunk.length - offset);
    wasm.HEAPU8.set(chunk.subarray(offset, offset + n), pointer);
    offset += n;
    return n;
  }

  function pushToCaller(pointer, size) {
    const bytes = wasm.HEAPU8.slice(pointer, pointer + size);
    parentPort.postMessage({ kind: 'output', bytes }, [bytes.buffer]);
    ++posted;
    for (;;) {
      const taken = Atomics.load(signals, 1);
      if (posted - taken <= STREAM_WINDOW) break;
      Atomics.wait(signals, 1, taken);
    }
    return size;
  }

  // Node's file functions fail with minus Linux's number of the condition, as the module takes it.
  function failureNumber(error) {
    return typeof error?.errno === 'number' && error.errno < 0 ? error.errno : -5;
  }
  function readFile(pointer, room) {
    try {
      return fs.readSync(task.files.input, wasm.HEAPU8, pointer, room, null);
    } catch (error) {
      return failureNumber(error);
    }
  }
  function writeFile(pointer, size) {
    try {
      return fs.writeSync(task.files.output, wasm.HEAPU8, pointer, size);
    } catch (error) {
      return failureNumber(error);
    }
  }

  wasm.onPull = task.files ? readFile : pullFromCaller;
  wasm.onPush = task.files ? writeFile : pushToCaller;
  const completed = wasm._dxf_convert_streams(handle, task.direction, task.release) !== 0;
  const direction = wasm._dxf_converted_direction(handle) === 2 ? 'toAscii' : 'toBinary';
  if (completed) {
    const warning = wasm._dxf_warning(handle);
    parentPort.postMessage({ kind: 'done', direction, warning: warning === 0 ? undefined : wasm.UTF8ToString(warning) });
  } else {
    parentPort.postMessage({ kind: 'failed', report: dxfFailureReport(wasm, handle) });
  }
}

// A browser's worker of the async calls (streams.js, browserWorker): the synchronous calls on
// each drawing it is sent, answered with the result or the report and what was written before.
function dxfServeInMemoryConversions() {
  const instantiate = () => {
    const wasm = {};
    createDxfModule(wasm);
    wasm.ready.catch(() => {});
    delete wasm.ready;
    return wasm;
  };
  const conversions = dxfConversions(instantiate(), instantiate);
  let streams = null;  // an instance and a handle for the conversions of Blobs
  self.onmessage = ({ data }) => {
    if (data.name === 'stream') {
      streams ??= (() => { const wasm = instantiate(); return { wasm, handle: wasm._dxf_new() >>> 0 }; })();
      dxfConvertBlobInWorker(streams, data);
      return;
    }
    const { id, name, bytes, release } = data;
    const warnings = [];
    try {
      const result = conversions[name](bytes, { release, onWarning: (warning) => warnings.push(warning) });
      const output = name === 'convert' ? result.output : result;
      self.postMessage({ id, result, warning: warnings[0] }, [output.buffer]);
    } catch (error) {
      if (!(error instanceof conversions.ConversionError)) {
        self.postMessage({ id, broken: true });
        return;
      }
      const failed = {};
      for (const field of ['plain', 'message', 'code', 'position', 'systemError', 'systemText', 'report', 'direction']) {
        failed[field] = error[field];
      }
      self.postMessage({ id, failed, output: error.output }, [error.output.buffer]);
    }
  };
}

// A Blob converted through the module's stream ends: read in slices (a worker may read a Blob
// synchronously), the output posted back in Blobs of about 16 MiB, then the result or the report.
function dxfConvertBlobInWorker({ wasm, handle }, { id, blob, direction, release }) {
  const SLICE = 4 * 1024 * 1024;
  const PART = 16 * 1024 * 1024;
  const reader = new FileReaderSync();
  let slice = new Uint8Array(0);
  let sliceAt = 0;
  let read = 0;
  let pending = [];
  let pendingBytes = 0;
  const post = () => {
    if (pending.length) self.postMessage({ id, part: new Blob(pending) });
    pending = [];
    pendingBytes = 0;
  };
  wasm.onPull = (into, room) => {
    if (sliceAt === slice.length) {
      if (read >= blob.size) return 0;
      slice = new Uint8Array(reader.readAsArrayBuffer(blob.slice(read, read + SLICE)));
      sliceAt = 0;
      read += slice.length;
      if (slice.length === 0) return 0;
    }
    const n = Math.min(room, slice.length - sliceAt);
    wasm.HEAPU8.set(slice.subarray(sliceAt, sliceAt + n), into);
    sliceAt += n;
    return n;
  };
  wasm.onPush = (from, count) => {
    pending.push(wasm.HEAPU8.slice(from, from + count));
    pendingBytes += count;
    if (pendingBytes >= PART) post();
    return count;
  };
  try {
    const completed = wasm._dxf_convert_streams(handle, direction, release) !== 0;
    post();
    if (completed) {
      const warning = wasm._dxf_warning(handle);
      self.postMessage({ id, done: true, warning: warning === 0 ? undefined : wasm.UTF8ToString(warning) });
    } else {
      self.postMessage({ id, failed: dxfFailureReport(wasm, handle) });
    }
  } catch {
    self.postMessage({ id, broken: true });
  } finally {
    wasm.onPull = wasm.onPush = null;
  }
}

// The conversions over an instantiated module of wasm_conversion.cpp: what the package exports
// (index.mjs) and what the page's worker calls, one text for both. A plain script, so that the
// page's classic worker can hold it as it is.

// `createModule` makes another instance of the module (asynchronously, as instances are made),
// to give back memory: a WebAssembly memory grows but never shrinks, so once a conversion has
// grown it past `keptMemory` bytes and the instance has then served no conversion for
// `idleMilliseconds`, a fresh instance takes over and the old one, memory and all, is left to
// the garbage collector. (A run of large conversions keeps the memory it has touched: with a
// fresh instance each, five 400 MB conversions in a row took about 15% longer, the new memory's
// pages being touched afresh.) Smaller conversions keep the instance they find. Without
// `createModule` the one instance serves every conversion.
function dxfConversions(wasm, createModule, keptMemory = 64 * 1024 * 1024, idleMilliseconds = 1000) {
  const DIRECTIONS = { detect: 0, toBinary: 1, toAscii: 2 };
  // A memory of 4 GiB less 64 KiB at most, the input, the output and the buffers together.
  const LARGEST_MEMORY = 4294901760;

  // The conversion handle of the instance in use, which keeps one conversion's results until
  // they are read out; a fresh instance comes with a handle of its own, and the old one goes
  // with its instance.
  let handle = wasm._dxf_new() >>> 0;
  if (handle === 0) throw new RangeError('dxfconvert: no memory for the conversions');

  /** A conversion that failed: the report the program prints, field by field. */
  class ConversionError extends dxfReportError('ConversionError') {
    constructor(report, output) {
      super(report, output);
      this.direction = report.direction;
    }
  }

  // The bytes of a Uint8Array (a Node Buffer is one), an ArrayBuffer or another view, not copied.
  function bytesOf(input) {
    if (input instanceof Uint8Array) return input;
    if (input instanceof ArrayBuffer) return new Uint8Array(input);
    if (typeof SharedArrayBuffer !== 'undefined' && input instanceof SharedArrayBuffer) return new Uint8Array(input);
    if (ArrayBuffer.isView(input)) return new Uint8Array(input.buffer, input.byteOffset, input.byteLength);
    throw new TypeError('dxfconvert: the drawing must be a Uint8Array, a Buffer or an ArrayBuffer');
  }

  // Copies `bytes` into the module's memory for the length of `use(pointer)`; null, without
  // calling it, when the memory has no room for them.
  function withInput(bytes, use) {
    const pointer = bytes.length < LARGEST_MEMORY ? wasm._malloc(Math.max(1, bytes.length)) >>> 0 : 0;
    if (pointer === 0) return null;
    try {
      wasm.HEAPU8.set(bytes, pointer);  // HEAPU8 is looked up afresh: the memory may have grown
      return use(pointer);
    } finally {
      wasm._free(pointer);
    }
  }

  // The last conversion's output, copied out of the module's memory and freed there; null, and
  // left in place, when there is no memory for the copy.
  function takeOutput() {
    const start = wasm._dxf_output_bytes(handle) >>> 0;
    let output;
    try {
      output = wasm.HEAPU8.slice(start, start + (wasm._dxf_output_size(handle) >>> 0));
    } catch (error) {
      if (error instanceof RangeError) return null;
      throw error;
    }
    wasm._dxf_release_output(handle);
    return output;
  }

  let conversionsRun = 0;
  let replacing = false;
  function afterIdle(callback) {
    const timer = setTimeout(callback, idleMilliseconds);
    timer?.unref?.();  // in Node, a pending return of memory keeps no process alive
  }
  function returnMemory() {
    ++conversionsRun;
    if (!createModule || replacing || wasm.HEAPU8.length <= keptMemory) return;
    replacing = true;
    let seen = conversionsRun;
    const replaceWhenIdle = () => {
      if (seen !== conversionsRun) {
        seen = conversionsRun;
        afterIdle(replaceWhenIdle);
        return;
      }
      // Should no instance be made (no memory for one, or for its handle), the old one goes on
      // serving.
      Promise.resolve().then(createModule).then((fresh) => {
        const freshHandle = fresh._dxf_new() >>> 0;
        if (freshHandle === 0) return;
        wasm = fresh;
        handle = freshHandle;
      }, () => {})
        .finally(() => { replacing = false; });
    };
    afterIdle(replaceWhenIdle);
  }

  function directionName(number) {
    return number === 2 ? 'toAscii' : 'toBinary';
  }

  // options.release: the release's four digits for the module, -1 for none.
  function releaseNumber(release) {
    if (release === undefined || release === null) return -1;
    if (typeof release !== 'string' || !/^AC[0-9]{4}$/.test(release)) {
      throw new RangeError(`dxfconvert: release must be "AC" and four digits, such as "AC1021", not ${JSON.stringify(release)}`);
    }
    return Number(release.slice(2));
  }

  // A warning goes to options.onWarning when given, else where the platform tells warnings:
  // process.emitWarning in Node, the console in a browser.
  function tellWarning(warning, onWarning) {
    if (onWarning) {
      onWarning(warning);
    } else if (typeof process !== 'undefined' && typeof process.emitWarning === 'function') {
      process.emitWarning(warning, 'DxfReleaseWarning');
    } else {
      console.warn(`dxfconvert: ${warning}`);
    }
  }

  function run(input, direction, options) {
    const bytes = bytesOf(input);
    const onProgress = options?.onProgress;
    if (onProgress !== undefined && typeof onProgress !== 'function') {
      throw new TypeError('dxfconvert: onProgress must be a function');
    }
    const onWarning = options?.onWarning;
    if (onWarning !== undefined && typeof onWarning !== 'function') {
      throw new TypeError('dxfconvert: onWarning must be a function');
    }
    const release = releaseNumber(options?.release);
    wasm.onConversionProgress = onProgress ?? null;
    let completed;
    try {
      completed = withInput(bytes, (pointer) =>
        wasm._dxf_convert(handle, pointer, bytes.length, DIRECTIONS[direction], onProgress ? 1 : 0, release));
    } finally {
      wasm.onConversionProgress = null;
    }
    if (completed === null) {
      wasm._dxf_fail_for_memory(handle, DIRECTIONS[direction === 'detect' ? detectDirection(bytes) : direction], 1);
    }
    let output = takeOutput();
    if (output === null) {
      wasm._dxf_fail_for_memory(handle, wasm._dxf_converted_direction(handle), 2);
      completed = 0;
      output = takeOutput();
    }
    returnMemory();
    const converted = directionName(wasm._dxf_converted_direction(handle));
    if (!completed) throw new ConversionError(dxfFailureReport(wasm, handle), output);
    const warningText = wasm._dxf_warning(handle);
    if (warningText === 0) return { direction: converted, output };
    const warning = wasm.UTF8ToString(warningText);
    tellWarning(warning, onWarning);
    return { direction: converted, output, warning };
  }

  /** An ASCII drawing in the binary encoding, as kestrel converts it. */
  function toBinary(bytes, options) {
    return run(bytes, 'toBinary', options).output;
  }

  /** A binary drawing in the ASCII encoding, as ospreys converts it. */
  function toAscii(bytes, options) {
    return run(bytes, 'toAscii', options).output;
  }

  /** Either way: binary to ASCII when the drawing begins with the binary sentinel, else ASCII to binary. */
  function convert(bytes, options) {
    return run(bytes, 'detect', options);
  }

  /** The direction convert() takes for a drawing that begins with these bytes (22 decide). */
  function detectDirection(bytes) {
    const first = bytesOf(bytes).subarray(0, 22);
    return directionName(withInput(first, (pointer) => wasm._dxf_detect(pointer, first.length)));
  }

  /** The version of the conversions, "major.minor.patch", the project's own. */
  const version = wasm.UTF8ToString(wasm._dxf_version());

  // The refusal of one file as both ends, as the programs give it ('toAscii' only when asked).
  function sameFileRefusal(direction) {
    wasm._dxf_refuse_same_file(handle, DIRECTIONS[direction] === 2 ? 2 : 1);
    return new ConversionError(dxfFailureReport(wasm, handle), new Uint8Array(0));
  }

  // What the other conversions of the package (streams.js) take from these.
  const shared = { bytesOf, releaseNumber, tellWarning, directionName, sameFileRefusal, DIRECTIONS };
  return { toBinary, toAscii, convert, detectDirection, ConversionError, version, shared };
}

// The base of the errors that carry a report as the programs print it, field by field: the
// conversions' ConversionError and the drawing writer's DrawingError, each a class of its own
// (one module instance's), of one shape.
function dxfReportError(name) {
  return class extends Error {
    constructor(report, output) {
      super(report.message);
      this.name = name;
      // A report with no position line and no system error line.
      this.plain = report.plain;
      this.code = report.code;
      // Positive: the reading position the program reports; negative: minus the writing
      // position; 0: the report has no position.
      this.position = report.position;
      this.systemError = report.systemError;
      this.systemText = report.systemText;
      // What the program prints for it on standard output, then on standard error.
      this.report = report.report;
      // What was written before the failure, as the program leaves it in its output file
      // (nothing when memory ran out, code 51).
      this.output = output;
    }
  };
}

// The report of the last failure on `handle`, field by field, for a ConversionError.
function dxfFailureReport(wasm, handle) {
  return {
    plain: wasm._dxf_report_plain(handle) !== 0,
    message: wasm.UTF8ToString(wasm._dxf_report_message(handle)),
    code: wasm._dxf_report_code(handle),
    position: wasm._dxf_report_position(handle),
    systemError: wasm._dxf_report_system_error(handle),
    systemText: wasm.UTF8ToString(wasm._dxf_report_system_text(handle)),
    report: wasm.UTF8ToString(wasm._dxf_report_stdout(handle)) + wasm.UTF8ToString(wasm._dxf_report_stderr(handle)),
    direction: wasm._dxf_converted_direction(handle) === 2 ? 'toAscii' : 'toBinary',
  };
}

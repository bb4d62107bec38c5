// The conversions over an instantiated module of wasm_conversion.cpp: what the package exports
// (index.mjs) and what the page's worker calls, one text for both. A plain script, so that the
// page's classic worker can hold it as it is.

function dxfConversions(wasm) {
  const DIRECTIONS = { detect: 0, toBinary: 1, toAscii: 2 };

  /** A conversion that failed: the report the program prints, field by field. */
  class ConversionError extends Error {
    constructor(report, output) {
      super(report.message);
      this.name = 'ConversionError';
      this.code = report.code;
      // Positive: the reading position the program reports; negative: minus the writing
      // position; 0: the report has no position.
      this.position = report.position;
      this.systemError = report.systemError;
      this.systemText = report.systemText;
      // What the program prints for it on standard output, then on standard error.
      this.report = report.report;
      this.direction = report.direction;
      // What the conversion wrote before it failed, as the program leaves it in its output file.
      this.output = output;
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

  // Copies `bytes` into the module's memory for the length of `use(pointer)`.
  function withInput(bytes, use) {
    const pointer = wasm._malloc(Math.max(1, bytes.length));
    if (pointer === 0) throw new RangeError(`dxfconvert: no memory for a drawing of ${bytes.length} bytes`);
    try {
      wasm.HEAPU8.set(bytes, pointer);  // HEAPU8 is looked up afresh: the memory may have grown
      return use(pointer);
    } finally {
      wasm._free(pointer);
    }
  }

  function takeOutput() {
    const start = wasm._dxf_output() >>> 0;
    const output = wasm.HEAPU8.slice(start, start + (wasm._dxf_output_size() >>> 0));
    wasm._dxf_release_output();
    return output;
  }

  function directionName(number) {
    return number === 2 ? 'toAscii' : 'toBinary';
  }

  function run(input, direction, options) {
    const bytes = bytesOf(input);
    const onProgress = options?.onProgress;
    if (onProgress !== undefined && typeof onProgress !== 'function') {
      throw new TypeError('dxfconvert: onProgress must be a function');
    }
    wasm.onConversionProgress = onProgress ?? null;
    let completed;
    try {
      completed = withInput(bytes, (pointer) =>
        wasm._dxf_convert(pointer, bytes.length, DIRECTIONS[direction], onProgress ? 1 : 0));
    } finally {
      wasm.onConversionProgress = null;
    }
    const converted = directionName(wasm._dxf_direction());
    const output = takeOutput();
    if (!completed) {
      throw new ConversionError({
        message: wasm.UTF8ToString(wasm._dxf_report_message()),
        code: wasm._dxf_report_code(),
        position: wasm._dxf_report_position(),
        systemError: wasm._dxf_report_system_error(),
        systemText: wasm.UTF8ToString(wasm._dxf_report_system_text()),
        report: wasm.UTF8ToString(wasm._dxf_report_stdout()) + wasm.UTF8ToString(wasm._dxf_report_stderr()),
        direction: converted,
      }, output);
    }
    return { direction: converted, output };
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

  return { toBinary, toAscii, convert, detectDirection, ConversionError, version };
}

// Declarations of the dxfconvert package.

/** A drawing's bytes: a Uint8Array (a Node Buffer is one), an ArrayBuffer or another view. */
export type DrawingBytes = Uint8Array | ArrayBuffer | SharedArrayBuffer | ArrayBufferView;

/** Which way a drawing was (or would be) converted. */
export type Direction = 'toBinary' | 'toAscii';

export interface ConversionOptions {
  /** Told as the drawing is read: the bytes read so far and the drawing's size. */
  onProgress?: (read: number, size: number) => void;
  /**
   * The release ("AC1021": "AC" and four digits, as $ACADVER holds it) to convert a drawing
   * that names none by; without it such a drawing is converted by the release-10 rules. A
   * drawing that names its release is converted by it. Another text throws a RangeError.
   */
  release?: string;
  /**
   * Told a completed conversion's warning; without it the warning goes to process.emitWarning
   * (Node) or console.warn. The one warning: "names no release ($ACADVER) but holds group codes
   * above 255: converted by the release-10 rules".
   */
  onWarning?: (warning: string) => void;
}

/** A conversion that failed, with the report the program prints for it. */
export class ConversionError extends Error {
  readonly name: 'ConversionError';
  /** The message the program prints, such as "Unable to read binary dxf.". */
  readonly message: string;
  /** True for a report with no position line and no system error line. */
  readonly plain: boolean;
  /** The number the program prints after the message. */
  readonly code: number;
  /** Positive: the reading position the program reports; negative: minus its writing position; 0: none. */
  readonly position: number;
  /** The number of the condition behind the failure; 0 when there is none. */
  readonly systemError: number;
  /** Its text as the program shows it ("Error 0" when there is none). */
  readonly systemText: string;
  /** What the program prints for the failure: its standard output's lines, then its standard error's. */
  readonly report: string;
  /** The direction of the conversion that failed. */
  readonly direction: Direction;
  /** What the conversion wrote before it failed, as the program leaves it in its output file; empty for code 51 (no memory). */
  readonly output: Uint8Array;
}

/** An ASCII drawing in the binary encoding, byte for byte as kestrel converts it. */
export function toBinary(bytes: DrawingBytes, options?: ConversionOptions): Uint8Array;

/** A binary drawing in the ASCII encoding, byte for byte as ospreys converts it. */
export function toAscii(bytes: DrawingBytes, options?: ConversionOptions): Uint8Array;

/** Either way: binary to ASCII when the drawing begins with the binary sentinel, else ASCII to binary. */
export function convert(bytes: DrawingBytes, options?: ConversionOptions): {
  direction: Direction;
  output: Uint8Array;
  /** The conversion's warning, when it has one (it is told to onWarning too). */
  warning?: string;
};

/** The direction convert() takes for a drawing that begins with these bytes (the first 22 decide). */
export function detectDirection(bytes: DrawingBytes): Direction;

/** The version of the conversions, "major.minor.patch": the package's own, as package.json says it. */
export const version: string;

/** Options of the stream conversions and the async calls. */
export interface StreamOptions {
  /** The direction; left out, it is found from the drawing's first bytes as convert() finds it. */
  direction?: Direction;
  /** As in ConversionOptions. */
  release?: string;
  /** As in ConversionOptions. */
  onWarning?: (warning: string) => void;
}

/** A chunk of a drawing's bytes as a stream gives it. */
export type ByteChunk = Uint8Array | ArrayBuffer | ArrayBufferView;

/** A Node Readable, as far as convertStream looks at it (an async iterable of chunks with pipe and on). */
export interface NodeReadableLike extends AsyncIterable<ByteChunk> {
  pipe(destination: any, options?: any): any;
  on(event: string, listener: (...args: any[]) => void): any;
}

/**
 * The drawing `source` gives, converted, given back the way it came: a Web ReadableStream for a
 * ReadableStream or a Blob (a File), a Node Readable for a Readable (in Node), else an async
 * iterable of Uint8Arrays. In Node the conversion holds a few buffers whatever the drawing's
 * size, and in a browser so does that of a Blob; a failure comes after the output written before
 * it, as a ConversionError (its `output` empty).
 */
export function convertStream(source: ReadableStream<ByteChunk> | Blob, options?: StreamOptions): ReadableStream<Uint8Array>;
export function convertStream(source: NodeReadableLike, options?: StreamOptions): NodeReadableLike;
export function convertStream(source: AsyncIterable<ByteChunk> | Iterable<ByteChunk>, options?: StreamOptions): AsyncIterable<Uint8Array>;

/** The conversion as a transform for pipeThrough(): file.stream().pipeThrough(new DxfConvertStream()). */
export class DxfConvertStream {
  constructor(options?: StreamOptions);
  readonly readable: ReadableStream<Uint8Array>;
  readonly writable: WritableStream<ByteChunk>;
}

/**
 * A file to a file, by name (Node only), in a few buffers whatever its size. Two names of one
 * file are refused with the programs' report (code 41) before either is opened.
 */
export function convertFile(input: string, output: string, options?: StreamOptions): Promise<{
  direction: Direction;
  warning?: string;
}>;

/** toBinary as a promise; a drawing of 256 KiB or more converts in a worker (a worker thread in Node, a Web Worker in a browser). */
export function toBinaryAsync(bytes: DrawingBytes, options?: Omit<ConversionOptions, 'onProgress'>): Promise<Uint8Array>;
/** toAscii as a promise; a drawing of 256 KiB or more converts in a worker (a worker thread in Node, a Web Worker in a browser). */
export function toAsciiAsync(bytes: DrawingBytes, options?: Omit<ConversionOptions, 'onProgress'>): Promise<Uint8Array>;
/** convert as a promise; a drawing of 256 KiB or more converts in a worker (a worker thread in Node, a Web Worker in a browser). */
export function convertAsync(bytes: DrawingBytes, options?: Omit<ConversionOptions, 'onProgress'>): Promise<{
  direction: Direction;
  output: Uint8Array;
  warning?: string;
}>;

declare const dxfconvert: {
  toBinary: typeof toBinary;
  toAscii: typeof toAscii;
  convert: typeof convert;
  detectDirection: typeof detectDirection;
  ConversionError: typeof ConversionError;
  version: string;
  convertStream: typeof convertStream;
  DxfConvertStream: typeof DxfConvertStream;
  convertFile: typeof convertFile;
  toBinaryAsync: typeof toBinaryAsync;
  toAsciiAsync: typeof toAsciiAsync;
  convertAsync: typeof convertAsync;
};
export default dxfconvert;

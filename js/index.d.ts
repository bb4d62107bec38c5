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

declare const dxfconvert: {
  toBinary: typeof toBinary;
  toAscii: typeof toAscii;
  convert: typeof convert;
  detectDirection: typeof detectDirection;
  ConversionError: typeof ConversionError;
  version: string;
};
export default dxfconvert;

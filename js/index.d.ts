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

/** The fields of a failure's report, as ConversionError and DrawingError both carry it. */
export interface FailureReport {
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
  /** What was written before the failure, as the program leaves it in its output file; empty for code 51 (no memory). */
  readonly output: Uint8Array;
}

/** A conversion that failed, with the report the program prints for it. */
export interface ConversionError extends FailureReport {}
export class ConversionError extends Error {
  readonly name: 'ConversionError';
  /** The message the program prints, such as "Unable to read binary dxf.". */
  readonly message: string;
  /** The direction of the conversion that failed. */
  readonly direction: Direction;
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

/**
 * The ASCII drawing of a binary or an ASCII drawing as a string, decoded by the drawing's own
 * encoding: UTF-8 from R2007 (AC1021) on, the code page its $DWGCODEPAGE names up to R2004,
 * windows-1252 where it names none (release 10). The \\U+XXXX escapes stay as the drawing has
 * them. A code page TextDecoder does not know throws a RangeError.
 */
export function toAsciiText(bytes: DrawingBytes, options?: ConversionOptions): string;

/** A writer call that failed: the writer's report, field by field, as a ConversionError has it. */
export interface DrawingError extends FailureReport {}
export class DrawingError extends Error {
  readonly name: 'DrawingError';
  /** The writer's message, such as "Unknown header variable : $NOSUCH". */
  readonly message: string;
}

/** The releases a Drawing composes, as $ACADVER names them; any other name composes release 10. */
export type Release = 'AC1006' | 'AC1009' | 'AC1015' | 'AC1018' | 'AC1021' | 'AC1024' | 'AC1027' | 'AC1032' | (string & {});

export interface DrawingOptions {
  /** The header's $ACADVER; "AC1006" (release 10) unless given. */
  release?: Release;
  /** "binary" unless given. */
  encoding?: 'binary' | 'ascii';
}

export interface LinetypeRecord {
  name: string;
  description?: string;
  flags?: number;
  /** One character: "A". */
  alignment?: string;
  /** At most 16 dash and gap lengths. */
  elements?: number[];
  /** The sum of the elements' lengths unless given. */
  totalLength?: number;
}

export interface StyleRecord {
  name: string;
  flags?: number;
  height?: number;
  widthFactor?: number;
  obliqueAngle?: number;
  generationFlags?: number;
  lastHeight?: number;
  font?: string;
  bigFont?: string;
}

export interface ViewRecord {
  name: string;
  flags?: number;
  height?: number;
  centerX?: number;
  centerY?: number;
  width?: number;
  directionX?: number;
  directionY?: number;
  directionZ?: number;
}

/** The "*ACTIVE" viewport, field for field as the VPORT table writes it. */
export interface Viewport {
  viewCenterX: number; viewCenterY: number; snapBaseX: number; snapBaseY: number;
  snapSpacingX: number; snapSpacingY: number; gridSpacingX: number; gridSpacingY: number;
  viewDirectionX: number; viewDirectionY: number; viewDirectionZ: number;
  viewTargetX: number; viewTargetY: number; viewTargetZ: number;
  viewHeight: number; aspectRatio: number; lensLength: number; frontClip: number; backClip: number;
  snapRotation: number; viewTwist: number;
  viewMode: number; circleZoom: number; fastZoom: number; ucsIcon: number;
  snapOn: number; gridOn: number; snapStyle: number; snapIsopair: number;
}

export interface EntityProperties {
  layer: string;
  color: number;
  linetype: string;
  thickness: number;
}

/** Everything of a TEXT but its place and string. */
export interface TextDefaults {
  height: number;
  justification: number;
  rotation: number;
  widthFactor: number;
  obliqueAngle: number;
  styleName: string;
  generationFlags: number;
  alignmentX: number;
  alignmentY: number;
  alignmentZ: number;
}

/** Everything of an ATTDEF or an ATTRIB but its place and strings. */
export interface AttributeDefaults extends TextDefaults {
  attributeFlags: number;
  fieldLength: number;
}

export interface InsertRecord {
  blockName: string;
  x?: number; y?: number; z?: number;
  /** 1 unless given; 0 is taken as given. */
  xScale?: number; yScale?: number; zScale?: number;
  rotation?: number;
  attributesFollow?: boolean;
  /** 0 unless given: no 70, 71, 44 or 45 is written. */
  columnCount?: number; rowCount?: number; columnSpacing?: number; rowSpacing?: number;
}

/**
 * A drawing composed by the drawing writer, in the order its file is laid out: header
 * variables and table records, headerSection(), tablesSection(), the program's sections
 * (beginSection, entities, endSection), end(), then toBytes(). Every call but toBytes and the
 * getters gives the drawing back, to chain; a call the writer refuses throws a DrawingError,
 * and an argument it cannot take a TypeError or RangeError (integers are 16-bit where the
 * writer's are).
 */
export class Drawing {
  constructor(options?: DrawingOptions);
  readonly release: string;
  readonly encoding: 'binary' | 'ascii';

  headerString(name: string, text: string): this;
  headerReal(name: string, value: number): this;
  headerInteger(name: string, value: number): this;
  /** Two coordinates, or three when z is given, as the variable has. */
  headerPoint(name: string, x: number, y: number, z?: number): this;

  addLayer(name: string, layer?: { flags?: number; color?: number; linetype?: string }): this;
  addLinetype(linetype: LinetypeRecord): this;
  /** DASHED, HIDDEN, CENTER, PHANTOM, DOT, DASHPOT and BORDER. */
  addPredefinedLinetypes(): this;
  addStyle(style: StyleRecord): this;
  addView(view: ViewRecord): this;
  /** A block's name, for the tables of the later releases: before tablesSection(). */
  addBlock(name: string): this;
  readonly viewport: Viewport;
  setViewport(settings: Partial<Viewport>): this;

  readonly entityProperties: EntityProperties;
  setEntityProperties(properties: Partial<EntityProperties>): this;
  /** Height 1, rotation 45, width factor 1, alignment point (2, 3, 4), attribute flags 8. */
  resetTextDefaults(): this;
  readonly textDefaults: TextDefaults;
  setTextDefaults(defaults: Partial<TextDefaults>): this;
  readonly attributeDefaults: AttributeDefaults;
  setAttributeDefaults(defaults: Partial<AttributeDefaults>): this;

  headerSection(): this;
  tablesSection(): this;
  /** 0 SECTION and 2 with the name. */
  beginSection(name: string): this;
  /** 0 ENDSEC. */
  endSection(): this;
  /** The OBJECTS section of the later releases, and 0 EOF. */
  end(): this;

  line(x1: number, y1: number, x2: number, y2: number): this;
  circle(x: number, y: number, z: number, radius: number): this;
  /** Angles in degrees. */
  arc(x: number, y: number, radius: number, startAngle: number, endAngle: number): this;
  point(x: number, y: number): this;
  trace(x1: number, y1: number, x2: number, y2: number, x3: number, y3: number, x4: number, y4: number): this;
  solid(x1: number, y1: number, x2: number, y2: number, x3: number, y3: number, x4: number, y4: number): this;
  text(x: number, y: number, z: number, text: string): this;
  attdef(x: number, y: number, z: number, defaultValue: string, prompt: string, tag: string): this;
  attrib(x: number, y: number, z: number, value: string, tag: string): this;
  shape(name: string, x: number, y: number, size: number, rotation: number, xScale: number, obliqueAngle: number): this;
  polyline(flags: number, startWidth?: number, endWidth?: number): this;
  vertex(x: number, y: number, startWidth?: number, endWidth?: number, bulge?: number): this;
  seqend(): this;
  insert(insert: InsertRecord): this;
  block(name: string, flags: number, x?: number, y?: number, z?: number): this;
  endblk(): this;

  /** Groups of the program's own, each value of its code's kind in the drawing's release. */
  groupString(code: number, text: string): this;
  groupReal(code: number, value: number): this;
  groupInt16(code: number, value: number): this;
  groupInt32(code: number, value: number): this;
  groupInt64(code: number, value: bigint | number): this;
  groupBool(code: number, value: boolean): this;
  groupBytes(code: number, bytes: DrawingBytes): this;

  /** The drawing's bytes; the drawing is finished. A drawing that failed throws its DrawingError again. */
  toBytes(): Uint8Array;
  /** Gives the drawing's memory back without its bytes. */
  free(): void;
}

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
  toAsciiText: typeof toAsciiText;
  Drawing: typeof Drawing;
  DrawingError: typeof DrawingError;
};
export default dxfconvert;

/** A conversion that failed: the report the program prints, field by field. */
export const ConversionError = dxfconvert.ConversionError;
/** An ASCII drawing in the binary encoding, as kestrel converts it. */
export const toBinary = dxfconvert.toBinary;
/** A binary drawing in the ASCII encoding, as ospreys converts it. */
export const toAscii = dxfconvert.toAscii;
/** Either way: binary to ASCII when the drawing begins with the binary sentinel, else ASCII to binary. */
export const convert = dxfconvert.convert;
/** The direction convert() takes for a drawing that begins with these bytes (22 decide). */
export const detectDirection = dxfconvert.detectDirection;
/** The version of the conversions, "major.minor.patch": the package's own, as package.json says it. */
export const version = dxfconvert.version;
/** A drawing from a Node Readable, a Web ReadableStream or an async iterable, converted, given back the same way. */
export const convertStream = dxfconvert.convertStream;
/** The conversion as a transform stream: file.stream().pipeThrough(new DxfConvertStream()). */
export const DxfConvertStream = dxfconvert.DxfConvertStream;
/** A file to a file in Node, in a few buffers whatever its size. */
export const convertFile = dxfconvert.convertFile;
/** toBinary, toAscii and convert as promises, off the calling thread in Node. */
export const toBinaryAsync = dxfconvert.toBinaryAsync;
export const toAsciiAsync = dxfconvert.toAsciiAsync;
export const convertAsync = dxfconvert.convertAsync;
/** The ASCII drawing of a binary or an ASCII drawing as a string, decoded by the drawing's own encoding. */
export const toAsciiText = dxfconvert.toAsciiText;
/** A drawing composed by the drawing writer; drawing.toBytes() gives it. */
export const Drawing = dxfconvert.Drawing;
/** A writer call that failed: the writer's report, field by field. */
export const DrawingError = dxfconvert.DrawingError;

export default dxfconvert;

// dxfconvert: DXF drawings between the binary and the ASCII encoding, byte for byte as the
// kestrel and ospreys programs convert them, by the same C++ built to WebAssembly. The module
// is embedded in dxfconvert_wasm.mjs and instantiated before this module's import resolves, so
// every export works at once and nothing is fetched.
//
// The build puts conversions.js where the marker below stands.

import createDxfModule from './dxfconvert_wasm.mjs';
import { defineDrawing } from './drawing.mjs';
import { defineToAsciiText } from './drawing_text.mjs';

/* conversions.js */

// The module waits for the conversions, not for the instance: what a module's top-level await
// waited for stays reachable from it, and an instance kept so would keep its memory for good.
const conversions = await createDxfModule().then((wasm) => dxfConversions(wasm, createDxfModule));

/** A conversion that failed: the report the program prints, field by field. */
export const ConversionError = conversions.ConversionError;
/** An ASCII drawing in the binary encoding, as kestrel converts it. */
export const toBinary = conversions.toBinary;
/** A binary drawing in the ASCII encoding, as ospreys converts it. */
export const toAscii = conversions.toAscii;
/** Either way: binary to ASCII when the drawing begins with the binary sentinel, else ASCII to binary. */
export const convert = conversions.convert;
/** The direction convert() takes for a drawing that begins with these bytes (22 decide). */
export const detectDirection = conversions.detectDirection;

/** The ASCII drawing of a binary or an ASCII drawing as a string, decoded by the drawing's own encoding. */
export const toAsciiText = defineToAsciiText(conversions);

// The drawings have an instance of their own, which the conversions' return of memory leaves alone.
/** A drawing composed by the drawing writer; drawing.toBytes() gives it. */
export const Drawing = await createDxfModule().then(defineDrawing);
/** A writer call that failed: the writer's report, field by field. */
export const DrawingError = Drawing.DrawingError;

/** The version of the conversions, "major.minor.patch": the package's own, as package.json says it. */
export const version = conversions.version;

export default conversions;

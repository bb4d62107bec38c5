// dxfconvert: DXF drawings between the binary and the ASCII encoding, byte for byte as the
// kestrel and ospreys programs convert them, by the same C++ built to WebAssembly. This is the
// ES module for browsers, workers and bundlers (Node takes index.cjs, under index.node.mjs for
// its import, so that require and import share one instance). The module is embedded and
// instantiated synchronously as this module is evaluated: every export works at once, nothing is
// fetched and nothing is awaited.
//
// The build puts the module's script and the package's parts where the markers below stand.

/* dxfconvert_wasm.js */

/* package parts */

const dxfconvert = dxfPackage(createDxfModule, {});

/* named exports */

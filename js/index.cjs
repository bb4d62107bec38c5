// dxfconvert for Node, as CommonJS: the same parts as index.mjs, with Node's worker threads and
// files for the stream conversions, convertFile and the async calls. The module is embedded and
// instantiated synchronously as this file is required.
//
// The build puts the module's script and the package's parts where the markers below stand.

'use strict';

/* dxfconvert_wasm.js */

/* package parts */

module.exports = dxfPackage(createDxfModule, {
  workerThreads: () => require('node:worker_threads'),
  fs: () => require('node:fs'),
  stream: () => require('node:stream'),
  workerScript: require('node:path').join(__dirname, 'stream_worker.cjs'),
});

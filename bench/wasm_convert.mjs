// One conversion of a drawing by the npm package (the WebAssembly build), file to file, for
// timing as a whole process against kestrel or ospreys on one core:
//
//   node bench/wasm_convert.mjs PACKAGE_DIR IN OUT [memory|stream|file]
//
// PACKAGE_DIR: build-wasm/js/package. memory (the default): read whole, convert() in memory,
// written whole; stream: a Node Readable of IN through convertStream into a write stream of
// OUT; file: convertFile(IN, OUT). The direction is detected; the exit status is 0 when the
// conversion completed.

import { createReadStream, createWriteStream, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { pipeline } from 'node:stream/promises';
import { pathToFileURL } from 'node:url';

const [packageDir, input, output, way = 'memory'] = process.argv.slice(2);
if (!output || !['memory', 'stream', 'file'].includes(way)) {
  console.error('usage: node bench/wasm_convert.mjs PACKAGE_DIR IN OUT [memory|stream|file]');
  process.exit(2);
}
const dxf = await import(pathToFileURL(join(packageDir, 'index.node.mjs')).href);
try {
  if (way === 'memory') writeFileSync(output, dxf.convert(readFileSync(input)).output);
  else if (way === 'stream') await pipeline(dxf.convertStream(createReadStream(input)), createWriteStream(output));
  else await dxf.convertFile(input, output);
} catch (error) {
  if (!(error instanceof dxf.ConversionError)) throw error;
  if (way === 'memory') writeFileSync(output, error.output);
  process.stdout.write(error.report);
  process.exit(1);
}

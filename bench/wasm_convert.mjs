// One conversion of a drawing by the npm package (the WebAssembly build), file to file, for
// timing as a whole process against kestrel or ospreys on one core:
//
//   node bench/wasm_convert.mjs PACKAGE_DIR IN OUT     (PACKAGE_DIR: build-wasm/js/package)
//
// The direction is detected; the exit status is 0 when the conversion completed.

import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const [packageDir, input, output] = process.argv.slice(2);
if (!output) {
  console.error('usage: node bench/wasm_convert.mjs PACKAGE_DIR IN OUT');
  process.exit(2);
}
const { convert, ConversionError } = await import(pathToFileURL(join(packageDir, 'index.mjs')).href);
try {
  writeFileSync(output, convert(readFileSync(input)).output);
} catch (error) {
  if (!(error instanceof ConversionError)) throw error;
  writeFileSync(output, error.output);
  process.stdout.write(error.report);
  process.exit(1);
}

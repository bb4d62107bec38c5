// One conversion of a drawing by the npm package (the WebAssembly build), file to file, for
// timing as a whole process against kestrel or ospreys on one core; or the same conversion in
// memory N times in one process, each one's wall seconds and the process's CPU seconds printed
// (the latter stay true on a loaded machine), for the steady state against
// `convert_in_memory rounds`:
//
//   node bench/wasm_convert.mjs PACKAGE_DIR IN OUT     (PACKAGE_DIR: build-wasm/js/package)
//   node bench/wasm_convert.mjs PACKAGE_DIR IN --rounds N
//
// The direction is detected; the exit status is 0 when the conversion completed.

import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const [packageDir, input, output, count] = process.argv.slice(2);
if (!output || (output === '--rounds' && !(Number(count) > 0))) {
  console.error('usage: node bench/wasm_convert.mjs PACKAGE_DIR IN OUT | PACKAGE_DIR IN --rounds N');
  process.exit(2);
}
const { convert, ConversionError } = await import(pathToFileURL(join(packageDir, 'index.mjs')).href);
if (output === '--rounds') {
  const bytes = readFileSync(input);
  for (let round = 0; round < Number(count); ++round) {
    const start = process.hrtime.bigint();
    const cpu = process.cpuUsage();
    const converted = convert(bytes).output;
    const seconds = Number(process.hrtime.bigint() - start) / 1e9;
    const used = process.cpuUsage(cpu);
    console.log(`${seconds.toFixed(3)} s, ${((used.user + used.system) / 1e6).toFixed(3)} s CPU, ${converted.length} bytes`);
  }
  process.exit(0);
}
try {
  writeFileSync(output, convert(readFileSync(input)).output);
} catch (error) {
  if (!(error instanceof ConversionError)) throw error;
  writeFileSync(output, error.output);
  process.stdout.write(error.report);
  process.exit(1);
}

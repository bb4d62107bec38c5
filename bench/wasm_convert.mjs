// One conversion of a drawing by the npm package (the WebAssembly build), file to file, for
// timing as a whole process against kestrel or ospreys on one core; or the same conversion in
// memory N times in one process, each one's wall seconds and the process's CPU seconds printed
// (the latter stay true on a loaded machine), for the steady state against
// `convert_in_memory rounds`:
//
//   node bench/wasm_convert.mjs PACKAGE_DIR IN OUT [memory|stream|file]
//   node bench/wasm_convert.mjs PACKAGE_DIR IN --rounds N
//
// PACKAGE_DIR: build-wasm/js/package. memory (the default): read whole, convert() in memory,
// written whole; stream: a Node Readable of IN through convertStream into a write stream of
// OUT; file: convertFile(IN, OUT). The direction is detected; the exit status is 0 when the
// conversion completed.

import { createReadStream, createWriteStream, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { pipeline } from 'node:stream/promises';
import { pathToFileURL } from 'node:url';

const usage = 'usage: node bench/wasm_convert.mjs PACKAGE_DIR IN OUT [memory|stream|file] | PACKAGE_DIR IN --rounds N';
const [packageDir, input, output, way = 'memory'] = process.argv.slice(2);
const rounds = output === '--rounds' ? Number(way) : 0;
if (!output || (output === '--rounds' ? !(rounds > 0) : !['memory', 'stream', 'file'].includes(way))) {
  console.error(usage);
  process.exit(2);
}
const dxf = await import(pathToFileURL(join(packageDir, 'index.node.mjs')).href);
if (rounds > 0) {
  const bytes = readFileSync(input);
  for (let round = 0; round < rounds; ++round) {
    const start = process.hrtime.bigint();
    const cpu = process.cpuUsage();
    const converted = dxf.convert(bytes).output;
    const seconds = Number(process.hrtime.bigint() - start) / 1e9;
    const used = process.cpuUsage(cpu);
    console.log(`${seconds.toFixed(3)} s, ${((used.user + used.system) / 1e6).toFixed(3)} s CPU, ${converted.length} bytes`);
  }
  process.exit(0);
}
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

// The page's preview of one ASCII drawing, read by the worker's scripts as the page's worker
// reads it, for timing as a whole process (with farm-style paired runs or /usr/bin/time for its
// peak memory):
//
//   node bench/page_preview.mjs ASCII_DRAWING [CHUNK_BYTES]
//
// With CHUNK_BYTES the drawing is given in chunks of that size, as a stream gives it; without,
// whole. Prints the preview's counts and the milliseconds it took.

import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import vm from 'node:vm';

const [drawing, chunkText] = process.argv.slice(2);
if (!drawing) {
  console.error('usage: node bench/page_preview.mjs ASCII_DRAWING [CHUNK_BYTES]');
  process.exit(2);
}
const web = join(dirname(fileURLToPath(import.meta.url)), '..', 'web');
const template = readFileSync(join(web, 'dxfconvert.html'), 'utf8');
const workerPart = template.slice(template.indexOf('id="worker-source"'), template.indexOf('</script>'));
const context = vm.createContext({ TextDecoder });
for (const [, script] of workerPart.matchAll(/\/\* ([\w-]+\.js) \*\//g)) {
  if (script !== 'worker.js' && script !== 'conversions.js') vm.runInContext(readFileSync(join(web, script), 'utf8'), context);
}
const bytes = new Uint8Array(readFileSync(drawing));
const started = performance.now();
let preview;
if (chunkText) {
  const chunk = Number(chunkText);
  const reading = context.startPreview();
  for (let at = 0; at < bytes.length; at += chunk) reading.add(bytes.subarray(at, at + chunk));
  preview = reading.finish();
} else {
  preview = context.previewOf(bytes);
}
const milliseconds = performance.now() - started;
console.log(`${preview.count} shapes, ${preview.drawn} kept, ${preview.leftOut} left out, ${milliseconds.toFixed(0)} ms`);

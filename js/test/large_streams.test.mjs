// A drawing larger than WebAssembly's 4 GiB memory through the package's streams, both ways
// (ASCII to binary, and that binary back to ASCII), generated as it is read and hashed as it is
// converted: nothing of its size is on disk or in memory. The native programs convert the same
// generated drawing through pipes, and the hashes must be theirs; the process's peak resident
// memory must stay that of a few buffers.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createHash } from 'node:crypto';
import { once } from 'node:events';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

import { drawing } from './generated_drawing.mjs';
import { programPath } from './native_programs.mjs';

const dxf = await import(pathToFileURL(join(process.env.DXF_PACKAGE_DIR, 'index.node.mjs')).href);

// Past 4 GiB by a margin; DXF_LARGE_BYTES makes it another size for a look by hand.
const SIZE = Number(process.env.DXF_LARGE_BYTES ?? 4.5 * 2 ** 30);
const PEAK_RESIDENT = 320 * 2 ** 20;

// Hashes every chunk `chunks` gives, and gives it on.
async function* hashed(chunks, hash, counted) {
  for await (const chunk of chunks) {
    hash.update(chunk);
    counted.bytes += chunk.length;
    yield chunk;
  }
}

async function drained(chunks) {
  for await (const chunk of chunks) void chunk;
}

// kestrel into ospreys through pipes, the generated drawing into kestrel: both outputs' hashes.
// (Node's pipes to a child are sockets, which /dev/stdin cannot open: cat stands between.)
async function nativeHashes(size) {
  const script = 'set -o pipefail; cat | "$0" /dev/stdin /dev/stdout 2>/dev/null | tee >(sha256sum >&2) | ' +
    '"$1" /dev/stdin /dev/stdout 2>/dev/null | sha256sum';
  const run = spawn('bash', ['-c', script, programPath('kestrel'), programPath('ospreys')], { stdio: ['pipe', 'pipe', 'pipe'] });
  let ascii = '';
  let binary = '';
  run.stdout.on('data', (text) => { ascii += text; });
  run.stderr.on('data', (text) => { binary += text; });
  const ended = once(run, 'close');
  for (const chunk of drawing(size)) {
    if (!run.stdin.write(chunk)) await once(run.stdin, 'drain');
  }
  run.stdin.end();
  const [status] = await ended;
  assert.equal(status, 0, binary);
  return { binary: binary.split(' ')[0], ascii: ascii.split(' ')[0] };
}

test(`a drawing of ${(SIZE / 2 ** 30).toFixed(1)} GiB through the streams, both ways, as the programs convert it, in bounded memory`, async () => {
  const native = nativeHashes(SIZE);
  const binaryHash = createHash('sha256');
  const asciiHash = createHash('sha256');
  const binarySize = { bytes: 0 };
  const asciiSize = { bytes: 0 };
  const toBinary = dxf.convertStream(drawing(SIZE), { direction: 'toBinary' });
  const back = dxf.convertStream(hashed(toBinary, binaryHash, binarySize), { direction: 'toAscii' });
  await drained(hashed(back, asciiHash, asciiSize));
  const expected = await native;
  assert.ok(asciiSize.bytes > Math.min(SIZE, 2 ** 32), `${asciiSize.bytes} bytes of ASCII back`);
  assert.equal(binaryHash.digest('hex'), expected.binary, `the binary drawing of ${binarySize.bytes} bytes`);
  assert.equal(asciiHash.digest('hex'), expected.ascii, 'the ASCII drawing back');
  const peak = process.resourceUsage().maxRSS * 1024;
  assert.ok(peak < PEAK_RESIDENT, `peak resident memory ${(peak / 2 ** 20).toFixed(0)} MiB`);
});

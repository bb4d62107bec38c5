// A drawing larger than 4 GiB converted by the page in headless Chromium, opened from file://:
// the drawing is a File the test makes in the page from the generated blocks (a Blob of the
// same few parts over and over, so it is not held that many times), given to the page's file
// input; the download's bytes, hashed in the page a part at a time, are those of kestrel's
// output for the same generated drawing through a pipe. The browser's memory is watched
// throughout, and its peak is told.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createHash } from 'node:crypto';
import { once } from 'node:events';
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

import { launch } from './browser.mjs';
import { BLOCKS, HEAD, TAIL, block, blockCount, drawing } from './generated_drawing.mjs';
import { programPath } from './native_programs.mjs';

const SIZE = Number(process.env.DXF_LARGE_BYTES ?? 4.5 * 2 ** 30);
// The download is hashed in parts of this size.
const PART = 64 * 2 ** 20;
// What the tab may grow by while it converts, whatever the drawing's size: the worker's buffers,
// its module's memory, the ASCII the preview is made from (up to 256 MiB, while the drawing code
// has no preview that takes it in chunks) and what the collector has yet to take back. A tab
// that kept the drawing or its output would pass it by gigabytes.
const TAB_GROWTH = 1280 * 2 ** 20;

// kestrel's output for the generated drawing, through a pipe: its parts' hashes and its size.
async function nativeParts(size) {
  const run = spawn('bash', ['-c', 'set -o pipefail; cat | "$0" /dev/stdin /dev/stdout 2>/dev/null | cat', programPath('kestrel')],
    { stdio: ['pipe', 'pipe', 'inherit'] });
  const parts = [];
  let hash = createHash('sha256');
  let inPart = 0;
  let total = 0;
  run.stdout.on('data', (chunk) => {
    total += chunk.length;
    while (chunk.length > 0) {
      const piece = chunk.subarray(0, PART - inPart);
      hash.update(piece);
      inPart += piece.length;
      chunk = chunk.subarray(piece.length);
      if (inPart === PART) {
        parts.push(hash.digest('hex'));
        hash = createHash('sha256');
        inPart = 0;
      }
    }
  });
  const ended = once(run, 'close');
  for (const chunk of drawing(size)) {
    if (!run.stdin.write(chunk)) await once(run.stdin, 'drain');
  }
  run.stdin.end();
  const [status] = await ended;
  assert.equal(status, 0);
  if (inPart > 0) parts.push(hash.digest('hex'));
  return { parts, size: total };
}

// The browser's processes' own resident memory together (anonymous: what they share, their
// libraries and shared memory, is not counted once per process), now.
function browserResident(pid) {
  const children = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^[0-9]+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      children.set(Number(name), parent);
    } catch { /* gone */ }
  }
  const family = new Set([pid]);
  for (let grown = true; grown;) {
    grown = false;
    for (const [child, parent] of children) {
      if (family.has(parent) && !family.has(child)) { family.add(child); grown = true; }
    }
  }
  const resident = { all: 0, tab: 0 };
  for (const member of family) {
    try {
      const rss = /RssAnon:\s+([0-9]+) kB/.exec(readFileSync(`/proc/${member}/status`, 'utf8'));
      if (!rss) continue;
      resident.all += Number(rss[1]) * 1024;
      // The tab (and its worker) is the renderer; the browser's own process keeps the Blobs.
      if (readFileSync(`/proc/${member}/cmdline`, 'latin1').includes('--type=renderer')) resident.tab += Number(rss[1]) * 1024;
    } catch { /* gone */ }
  }
  return resident;
}

test(`the page converts a drawing of ${(SIZE / 2 ** 30).toFixed(1)} GiB, its download as kestrel's output`, async () => {
  const folder = mkdtempSync(join(tmpdir(), 'dxfconvert-large-page-'));
  const profile = join(folder, 'profile');
  mkdirSync(profile);
  const native = nativeParts(SIZE);
  const browser = await launch(profile);
  const peak = { all: 0, tab: 0 };
  const watch = setInterval(() => {
    const now = browserResident(browser.process().pid);
    peak.all = Math.max(peak.all, now.all);
    peak.tab = Math.max(peak.tab, now.tab);
  }, 250);
  try {
    const page = await browser.newPage();
    const problems = [];
    page.on('pageerror', (error) => problems.push(String(error)));
    await page.goto(pathToFileURL(process.env.DXF_PAGE).href);
    const idle = browserResident(browser.process().pid);
    const blocks = Array.from({ length: BLOCKS }, (_, seed) => block(seed).toString('latin1'));
    const count = blockCount(SIZE, blocks[0].length);
    await page.evaluate((head, tail, texts, count) => {
      const bytes = (text) => Uint8Array.from(text, (c) => c.charCodeAt(0));
      const blobs = texts.map((text) => new Blob([bytes(text)]));
      const parts = [new Blob([bytes(head)])];
      for (let i = 0; i < count; ++i) parts.push(blobs[i % blobs.length]);
      parts.push(new Blob([bytes(tail)]));
      const transfer = new DataTransfer();
      transfer.items.add(new File(parts, 'huge.dxf'));
      const input = document.getElementById('files');
      input.files = transfer.files;
      input.dispatchEvent(new Event('change', { bubbles: true }));
    }, HEAD, TAIL, blocks, count);
    const entry = (await page.waitForFunction(() => [...document.querySelectorAll('#results li')]
      .find((li) => li.querySelector('h2')?.textContent === 'huge.dxf' && li.getAttribute('aria-busy') === 'false'),
    { timeout: 0, polling: 1000 })).asElement();
    const converting = { ...peak };
    const link = await entry.$('a.download');
    assert.ok(link, await entry.evaluate((li) => li.textContent));
    const downloaded = await link.evaluate(async (a, part) => {
      const blob = await (await fetch(a.href)).blob();
      const hex = (buffer) => [...new Uint8Array(buffer)].map((b) => b.toString(16).padStart(2, '0')).join('');
      const parts = [];
      for (let at = 0; at < blob.size; at += part) {
        parts.push(hex(await crypto.subtle.digest('SHA-256', await blob.slice(at, at + part).arrayBuffer())));
      }
      return { parts, size: blob.size };
    }, PART);
    const expected = await native;
    assert.equal(downloaded.size, expected.size);
    assert.deepEqual(downloaded.parts, expected.parts);
    assert.deepEqual(problems, []);
    const mib = (bytes) => `${(bytes / 2 ** 20).toFixed(0)} MiB`;
    console.log(`# ${SIZE} bytes of ASCII to ${downloaded.size} of binary. Resident, with the page open: the tab ` +
      `${mib(idle.tab)}, the browser ${mib(idle.all)}; converting: the tab ${mib(converting.tab)}, the browser ` +
      `${mib(converting.all)}; reading the download too: the tab ${mib(peak.tab)}, the browser ${mib(peak.all)}`);
    assert.ok(converting.tab < idle.tab + TAB_GROWTH, `the tab grew to ${mib(converting.tab)} converting`);
  } finally {
    clearInterval(watch);
    await browser.close();
    rmSync(folder, { recursive: true, force: true });
  }
});

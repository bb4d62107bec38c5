// The page in a real browser (headless Chromium through puppeteer-core), opened from file://:
// the R2000 sample's binary given to its file input converts to ospreys' bytes behind the
// download link, the preview is drawn, a cut binary shows the program's report and no link,
// drawings dropped together convert each, the page asks for nothing but its own file and blobs,
// and it reads at phone width. A screenshot of
// the converted drawing is kept in DXF_ARTIFACT_DIR. The package's browser entry works as a
// page's own module.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

import { finishedEntry, launch } from './browser.mjs';
import { programPath, runProgram } from './native_programs.mjs';

const sourceDir = process.env.DXF_SOURCE_DIR;
const pageFile = process.env.DXF_PAGE;
const artifacts = process.env.DXF_ARTIFACT_DIR ?? tmpdir();
const dxf = await import(pathToFileURL(join(process.env.DXF_PACKAGE_DIR, 'index.mjs')).href);

test('the page converts offline in a real browser, as ospreys does', async () => {
  const folder = mkdtempSync(join(tmpdir(), 'dxfconvert-page-'));
  const profile = join(folder, 'profile');
  mkdirSync(profile);
  programPath('kestrel');
  const browser = await launch(profile);
  try {
    const sample = new Uint8Array(readFileSync(join(sourceDir, 'samples', 'bracket_r2000.dxf')));
    const binary = runProgram('toBinary', sample).output;
    const expected = runProgram('toAscii', binary).output;
    const binaryFile = join(folder, 'bracket.dxf');
    writeFileSync(binaryFile, binary);
    // A cut that the program reports as code 7.
    let cutAt = binary.length - 1;
    while (cutAt > 22) {
      try { dxf.toAscii(binary.subarray(0, cutAt)); } catch (error) { if (error.code === 7) break; }
      --cutAt;
    }
    const cut = runProgram('toAscii', binary.subarray(0, cutAt));
    assert.match(cut.report, /Unable to read binary dxf\.  7\n/);
    const cutFile = join(folder, 'cut.dxf');
    writeFileSync(cutFile, binary.subarray(0, cutAt));

    const page = await browser.newPage();
    const problems = [];
    const requests = [];
    page.on('pageerror', (error) => problems.push(String(error)));
    page.on('console', (message) => { if (message.type() === 'error') problems.push(message.text()); });
    page.on('request', (request) => requests.push(request.url()));
    await page.setViewport({ width: 1000, height: 900 });
    await page.goto(pathToFileURL(pageFile).href);

    // The file input is the first stop of the keyboard.
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement?.id), 'files');

    await (await page.$('#files')).uploadFile(binaryFile);
    const entry = await finishedEntry(page, 'bracket.dxf');
    const link = await entry.$('a.download');
    assert.ok(link, 'a download link');
    assert.equal(await link.evaluate((a) => a.getAttribute('download')), 'bracket-ascii.dxf');
    const downloaded = await link.evaluate(async (a) => [...new Uint8Array(await (await fetch(a.href)).arrayBuffer())]);
    assert.deepEqual(new Uint8Array(downloaded), expected);
    const facts = await entry.evaluate((li) => li.querySelector('dl').textContent);
    assert.match(facts, /binary to ASCII/);
    assert.match(facts, /R2000 \(AC1015\)/);
    assert.match(facts, /2-byte group codes/);
    // The preview: drawn, with ink on the white ground.
    const inks = await entry.$eval('canvas', (canvas) => {
      const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
      let inked = 0;
      for (let i = 0; i < data.length; i += 4) {
        if (data[i] !== 255 || data[i + 1] !== 255 || data[i + 2] !== 255) ++inked;
      }
      return { drawn: canvas.dataset.drawn, inked };
    });
    assert.equal(inks.drawn, 'true');
    assert.ok(inks.inked > 200, `${inks.inked} inked pixels`);
    mkdirSync(artifacts, { recursive: true });
    await page.screenshot({ path: join(artifacts, 'page-converted.png'), fullPage: true });

    await (await page.$('#files')).uploadFile(cutFile);
    const failed = await finishedEntry(page, 'cut.dxf');
    assert.equal(await failed.$('a.download'), null);
    const words = await failed.$eval('.report', (p) => p.textContent);
    assert.equal(words, `Unable to read binary dxf. Code 7, at reading position ${cutAt}; system: Error 0.`);
    assert.equal(await failed.$eval('pre', (pre) => pre.textContent), cut.report.trim());

    // Several drawings dropped on the page at once: each converted, named for its encoding.
    const floorPlan = readFileSync(join(sourceDir, 'samples', 'floor_plan.dxf'), 'latin1');
    await page.evaluate((text) => {
      const transfer = new DataTransfer();
      for (const name of ['first.dxf', 'second.DXF']) {
        transfer.items.add(new File([Uint8Array.from(text, (c) => c.charCodeAt(0))], name));
      }
      document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, floorPlan);
    const floorPlanBinary = runProgram('toBinary', new Uint8Array(Buffer.from(floorPlan, 'latin1'))).output;
    for (const [name, download] of [['first.dxf', 'first-binary.dxf'], ['second.DXF', 'second-binary.dxf']]) {
      const dropped = await finishedEntry(page, name);
      const droppedLink = await dropped.$('a.download');
      assert.equal(await droppedLink.evaluate((a) => a.getAttribute('download')), download);
      const bytes = await droppedLink.evaluate(async (a) => [...new Uint8Array(await (await fetch(a.href)).arrayBuffer())]);
      assert.deepEqual(new Uint8Array(bytes), floorPlanBinary, name);
    }

    // At phone width nothing runs off the side.
    await page.setViewport({ width: 360, height: 740 });
    assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= 360));
    await page.screenshot({ path: join(artifacts, 'page-phone.png'), fullPage: true });

    assert.deepEqual(problems, []);
    for (const url of requests) assert.match(url, /^(file|blob|data):/, url);
  } finally {
    await browser.close();
    rmSync(folder, { recursive: true, force: true });
  }
});

// The package's browser entry as a page's own module, on the main thread: it loads with nothing
// awaited first (the module compiled synchronously), and its calls and its DxfConvertStream
// give the programs' bytes.
test('the browsers\' entry works on a page\'s main thread', async () => {
  const folder = mkdtempSync(join(tmpdir(), 'dxfconvert-entry-'));
  const profile = join(folder, 'profile');
  mkdirSync(profile);
  const browser = await launch(profile);
  try {
    const sample = new Uint8Array(readFileSync(join(sourceDir, 'samples', 'bracket_r2000.dxf')));
    const binary = runProgram('toBinary', sample).output;
    const page = await browser.newPage();
    const problems = [];
    page.on('pageerror', (error) => problems.push(String(error)));
    await page.goto('about:blank');
    const entry = readFileSync(join(process.env.DXF_PACKAGE_DIR, 'index.mjs'), 'utf8');
    await page.addScriptTag({ type: 'module', content: `${entry}\nwindow.dxfconvert = dxfconvert;` });
    await page.waitForFunction(() => window.dxfconvert !== undefined);
    const results = await page.evaluate(async (text) => {
      const drawing = Uint8Array.from(text, (c) => c.charCodeAt(0));
      const streamed = new Blob([drawing]).stream().pipeThrough(new window.dxfconvert.DxfConvertStream());
      return {
        version: window.dxfconvert.version,
        sync: [...window.dxfconvert.toBinary(drawing)],
        streamed: [...new Uint8Array(await new Response(streamed).arrayBuffer())],
        later: [...await window.dxfconvert.toBinaryAsync(drawing)],
      };
    }, Buffer.from(sample).toString('latin1'));
    assert.equal(results.version, dxf.version);
    for (const way of ['sync', 'streamed', 'later']) assert.deepEqual(new Uint8Array(results[way]), binary, way);
    assert.equal(page.workers().length, 0, 'a small drawing converts on the page\'s thread');

    // The writer and the decoded text on the page's thread as in Node: the same bytes, text and
    // failure.
    const compose = (dxf) => {
      const drawing = new dxf.Drawing({ release: 'AC1015', encoding: 'ascii' });
      drawing.headerSection().tablesSection().beginSection('BLOCKS').endSection().beginSection('ENTITIES');
      const bytes = drawing.text(1, 2, 0, '\u00B0 \u20AC').circle(0, 0, 0, 2).endSection().end().toBytes();
      let failure = null;
      try {
        new dxf.Drawing().groupInt16(10, 1);
      } catch (error) {
        failure = [error instanceof dxf.DrawingError, error.code, error.report, [...error.output]];
      }
      return [[...bytes], dxf.toAsciiText(bytes), dxf.toAsciiText(dxf.toBinary(bytes)), failure];
    };
    const composed = await page.evaluate(`(${compose})(window.dxfconvert)`);
    assert.deepEqual(composed, compose(dxf));
    assert.ok(composed[3][0], 'a DrawingError of the page\'s package');

    // A drawing past 256 KiB: the async calls convert it in a worker of the package's own, with
    // the results and the failures the programs give.
    let lines = '  0\nSECTION\n  2\nENTITIES\n';
    for (let i = 0; i < 20000; ++i) lines += `  0\nLINE\n  8\nWALLS\n 10\n${i * 0.25}\n 11\n1e${i % 300}\n`;
    const large = new Uint8Array(Buffer.from(lines + '  0\nENDSEC\n  0\nEOF\n', 'latin1'));
    const largeBinary = runProgram('toBinary', large).output;
    const cutBinary = largeBinary.subarray(0, largeBinary.length - 3);
    const cutProgram = runProgram('toAscii', cutBinary);
    const inWorker = await page.evaluate(async (bytes, cut) => {
      const converted = await window.dxfconvert.convertAsync(new Uint8Array(bytes));
      const failure = await window.dxfconvert.toAsciiAsync(new Uint8Array(cut)).then(() => null, (error) => ({
        isConversionError: error instanceof window.dxfconvert.ConversionError, report: error.report, output: [...error.output],
      }));
      // A File given whole to convertStream: read in the worker, the output back in Blobs.
      const fromFile = async (bytes) => {
        const parts = [];
        try {
          const reader = window.dxfconvert.convertStream(new File([new Uint8Array(bytes)], 'a.dxf')).getReader();
          for (let step = await reader.read(); !step.done; step = await reader.read()) parts.push(step.value);
          return { output: [...new Uint8Array(await new Blob(parts).arrayBuffer())], report: null };
        } catch (error) {
          return { output: [...new Uint8Array(await new Blob(parts).arrayBuffer())], report: error.report ?? String(error) };
        }
      };
      return { direction: converted.direction, output: [...converted.output], failure,
        streamed: await fromFile(bytes), streamedCut: await fromFile(cut) };
    }, [...large], [...cutBinary]);
    assert.deepEqual(new Uint8Array(inWorker.streamed.output), largeBinary, 'a File through convertStream');
    assert.equal(inWorker.streamed.report, null);
    assert.deepEqual(new Uint8Array(inWorker.streamedCut.output), cutProgram.output, 'a cut File: the output before the failure');
    assert.equal(inWorker.streamedCut.report, cutProgram.report, 'a cut File: the report');
    assert.ok(page.workers().length >= 1, 'a worker converted the large drawing');
    assert.equal(inWorker.direction, 'toBinary');
    assert.deepEqual(new Uint8Array(inWorker.output), largeBinary);
    assert.ok(inWorker.failure?.isConversionError);
    assert.equal(inWorker.failure.report, cutProgram.report);
    assert.deepEqual(new Uint8Array(inWorker.failure.output), cutProgram.output);
    assert.deepEqual(problems, []);
  } finally {
    await browser.close();
    rmSync(folder, { recursive: true, force: true });
  }
});

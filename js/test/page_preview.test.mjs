// The page's preview in a real browser (headless Chromium, from file://): real drawings nobody
// here wrote, the parts library and drawing sheets of Debian's librecad-data, each given to the
// page as it ships (ASCII) or as kestrel's binary of it, drawn with the count of each type that
// ezdxf gives by decomposing its blocks (js/test/ezdxf_counts.py under /usr/bin/python3) and with
// its extents; a screenshot of each is kept in DXF_ARTIFACT_DIR. Zoom, pan and the layer list
// move and hide what is drawn. A drawing whose texts, layer names and file name hold markup shows
// them as text, and nothing of them runs. A drawing that names no release but holds codes above
// 255 shows the conversion's warning.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, join } from 'node:path';
import { pathToFileURL } from 'node:url';

import { finishedEntry, launch } from './browser.mjs';
import { runProgram } from './native_programs.mjs';

const sourceDir = process.env.DXF_SOURCE_DIR;
const pageFile = process.env.DXF_PAGE;
const artifacts = process.env.DXF_ARTIFACT_DIR ?? tmpdir();
const dxf = await import(pathToFileURL(join(process.env.DXF_PACKAGE_DIR, 'index.mjs')).href);

const LIBRARY = '/usr/share/librecad/library';
// The sheet of 4,000 lines, the furniture of 15 block references, a sheet of texts, a symbol of
// nested blocks, and every 50th drawing of the library (those ezdxf reads).
const NAMED = ['sheets/A3H.dxf', 'plan/architect/Complete-Lib-E.dxf', 'plan/architect/Complete-Lib-V.dxf',
  'sheets/A4_1_text.dxf', 'elektro/opto/ve14.dxf'];

function libraryFiles(folder) {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => (entry.isDirectory()
    ? libraryFiles(join(folder, entry.name)) : entry.name.endsWith('.dxf') ? [join(folder, entry.name)] : []));
}

function ezdxfAvailable() {
  try {
    execFileSync('/usr/bin/python3', ['-c', 'import ezdxf'], { stdio: 'ignore' });
    return true;
  } catch {
    return false;
  }
}

const missing = !existsSync(LIBRARY) ? `${LIBRARY} is absent (Debian's librecad-data)`
  : !ezdxfAvailable() ? '/usr/bin/python3 has no ezdxf (Debian\'s python3-ezdxf)' : false;

async function withPage(body) {
  const folder = mkdtempSync(join(tmpdir(), 'dxfconvert-preview-'));
  const profile = join(folder, 'profile');
  mkdirSync(profile);
  const browser = await launch(profile);
  try {
    const page = await browser.newPage();
    const problems = [];
    page.on('pageerror', (error) => problems.push(String(error)));
    page.on('console', (message) => { if (message.type() === 'error') problems.push(message.text()); });
    await page.setViewport({ width: 1000, height: 900 });
    await page.goto(pathToFileURL(pageFile).href);
    await body(page, folder);
    assert.deepEqual(problems, []);
  } finally {
    await browser.close();
    rmSync(folder, { recursive: true, force: true });
  }
}

// What an entry says of its preview: the count of each type, the extents, the caption.
async function previewFacts(entry) {
  return entry.evaluate((li) => {
    const facts = {};
    const terms = [...li.querySelectorAll('dt')];
    for (const dt of terms) facts[dt.textContent] = dt.nextElementSibling.textContent;
    return { shapes: facts.Shapes, extents: facts.Extents, caption: li.querySelector('figcaption').textContent };
  });
}
function kindsOf(text) {
  if (text === 'none') return {};
  return Object.fromEntries(text.split(', ').map((part) => { const [type, count] = part.split(' '); return [type, Number(count)]; }));
}
function extentsOf(text) {
  const n = text.match(/^x (\S+) to (\S+), y (\S+) to (\S+)$/);
  return n && { minX: Number(n[1]), maxX: Number(n[2]), minY: Number(n[3]), maxY: Number(n[4]) };
}

// The canvas's pixels that are not white, and a digest of all of them.
const canvasInk = (entry) => entry.$eval('canvas', (canvas) => {
  const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
  let inked = 0; let digest = 0;
  for (let i = 0; i < data.length; i += 4) {
    if (data[i] !== 255 || data[i + 1] !== 255 || data[i + 2] !== 255) ++inked;
    digest = (digest * 31 + data[i] + 7 * data[i + 1] + 13 * data[i + 2] + i) % 1000000007;
  }
  return { inked, digest };
});
const nextFrame = (page) => page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));

test('real drawings are drawn with the shapes and extents ezdxf gives them, from ASCII and binary', { skip: missing }, async () => {
  const all = libraryFiles(LIBRARY).sort();
  const chosen = [...NAMED.map((name) => join(LIBRARY, name)), ...all.filter((file, k) => k % 50 === 0)];
  const expected = execFileSync('/usr/bin/python3', [join(sourceDir, 'js', 'test', 'ezdxf_counts.py'), ...chosen],
    { encoding: 'utf8', maxBuffer: 1 << 26 }).trim().split('\n').map((line) => JSON.parse(line)).filter((e) => !e.error);
  assert.ok(expected.length >= 25, `${expected.length} drawings ezdxf reads`);
  await withPage(async (page, folder) => {
    const given = expected.map((e, k) => {
      const ascii = new Uint8Array(readFileSync(e.file));
      const name = `${String(k).padStart(2, '0')}-${basename(e.file)}`;
      writeFileSync(join(folder, name), k % 2 === 0 ? ascii : runProgram('toBinary', ascii).output);
      return { ...e, name };
    });
    await (await page.$('#files')).uploadFile(...given.map((e) => join(folder, e.name)));
    mkdirSync(artifacts, { recursive: true });
    for (const e of given) {
      const entry = await finishedEntry(page, e.name, 60000);
      const facts = await previewFacts(entry);
      const count = Object.values(e.kinds).reduce((sum, n) => sum + n, 0);
      assert.deepEqual(kindsOf(facts.shapes), e.kinds, `${e.file}: ${facts.shapes}`);
      assert.equal(facts.caption, `Model space, ${count} shapes.`, e.file);
      const box = extentsOf(facts.extents);
      if (e.extents) {
        // ezdxf's box is of the geometry alone; texts may only widen the page's.
        const size = Math.max(e.extents.maxX - e.extents.minX, e.extents.maxY - e.extents.minY, 1e-9);
        const slack = 1e-5 * size + 1e-9;
        const texts = (e.kinds.TEXT ?? 0) + (e.kinds.MTEXT ?? 0) + (e.kinds.ATTRIB ?? 0);
        for (const side of ['minX', 'minY']) {
          if (texts) assert.ok(box[side] <= e.extents[side] + slack, `${e.file} ${side}: ${box[side]} ${e.extents[side]}`);
          else assert.ok(Math.abs(box[side] - e.extents[side]) <= slack, `${e.file} ${side}: ${box[side]} ${e.extents[side]}`);
        }
        for (const side of ['maxX', 'maxY']) {
          if (texts) assert.ok(box[side] >= e.extents[side] - slack, `${e.file} ${side}: ${box[side]} ${e.extents[side]}`);
          else assert.ok(Math.abs(box[side] - e.extents[side]) <= slack, `${e.file} ${side}: ${box[side]} ${e.extents[side]}`);
        }
        assert.ok((await canvasInk(entry)).inked > 100, `${e.file} is drawn`);
      }
      await (await entry.$('figure')).screenshot({ path: join(artifacts, `real-${e.name.replace(/\.dxf$/i, '')}.png`) });
    }
  });
});

test('zoom, pan and the layer list move and hide what is drawn', { skip: missing }, async () => {
  await withPage(async (page) => {
    await (await page.$('#files')).uploadFile(join(LIBRARY, 'misc', 'a3.dxf'));
    const entry = await finishedEntry(page, 'a3.dxf');
    const canvas = await entry.$('canvas');
    const first = await canvasInk(entry);
    assert.ok(first.inked > 1000);
    const box = await canvas.boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.wheel({ deltaY: -400 });
    await nextFrame(page);
    const zoomed = await canvasInk(entry);
    assert.notEqual(zoomed.digest, first.digest, 'the wheel zooms');
    await page.mouse.down();
    await page.mouse.move(box.x + box.width / 2 + 80, box.y + box.height / 2 + 30, { steps: 4 });
    await page.mouse.up();
    await nextFrame(page);
    assert.notEqual((await canvasInk(entry)).digest, zoomed.digest, 'dragging pans');
    await canvas.focus();
    await page.keyboard.press('0');
    await nextFrame(page);
    assert.equal((await canvasInk(entry)).digest, first.digest, '0 fits the drawing again');
    await page.keyboard.press('+');
    await nextFrame(page);
    assert.notEqual((await canvasInk(entry)).digest, first.digest, '+ zooms');
    await page.keyboard.press('Home');

    const layers = await entry.$$eval('.layers label', (labels) => labels.map((label) => label.textContent.trim()));
    assert.deepEqual([...layers].sort(), ['border', 'default', 'hatch', 'help-lines', 'text']);
    for (const box of await entry.$$('.layers input')) await box.click();
    await nextFrame(page);
    assert.equal((await canvasInk(entry)).inked, 0, 'every layer hidden');
    for (const box of await entry.$$('.layers input')) await box.click();
    await nextFrame(page);
    assert.equal((await canvasInk(entry)).digest, first.digest, 'every layer shown again');
  });
});

const groups = (...pairs) => pairs.map(([code, value]) => `${code}\n${value}\n`).join('');

test('markup in texts, layer names and file names is shown as text and never runs', async () => {
  const layer = '<img src=x onerror="window.injected=1">';
  const drawing = groups([0, 'SECTION'], [2, 'HEADER'], [9, '$ACADVER'], [1, 'AC1015'], [0, 'ENDSEC'],
    [0, 'SECTION'], [2, 'TABLES'], [0, 'TABLE'], [2, 'LAYER'], [0, 'LAYER'], [2, layer], [70, '0'], [62, '1'], [0, 'ENDTAB'], [0, 'ENDSEC'],
    [0, 'SECTION'], [2, 'ENTITIES'],
    [0, 'TEXT'], [8, layer], [10, '0'], [20, '0'], [40, '10'], [1, '<script>window.injected=2</script>'],
    [0, 'MTEXT'], [8, layer], [10, '0'], [20, '-20'], [40, '10'], [1, '<b onmouseover=alert(1)>bold</b>\\P<svg onload=alert(1)>'],
    [0, 'ENDSEC'], [0, 'EOF']);
  await withPage(async (page, folder) => {
    const name = '<img src=y onerror="window.injected=3">.dxf';
    writeFileSync(join(folder, name), drawing, 'latin1');
    const before = await page.evaluate(() => document.querySelectorAll('*').length);
    await (await page.$('#files')).uploadFile(join(folder, name));
    const entry = await finishedEntry(page, name);
    assert.equal(await entry.$eval('h2', (h) => h.textContent), name);
    assert.equal(await entry.$eval('.layers label', (label) => label.textContent.trim()), layer);
    assert.match(await entry.$eval('.download', (a) => a.textContent), /^Download <img src=y/);
    assert.ok((await canvasInk(entry)).inked > 100, 'the texts are drawn');
    const after = await page.evaluate(() => ({
      injected: window.injected ?? null, markup: document.querySelectorAll('#results img, #results script, #results svg, #results b').length,
    }));
    assert.deepEqual(after, { injected: null, markup: 0 });
    assert.ok((await page.evaluate(() => document.querySelectorAll('*').length)) > before);
    await (await entry.$('figure')).screenshot({ path: join(artifacts, 'markup-as-text.png') });
  });
});

test('a drawing that names no release but holds codes above 255 shows the conversion\'s warning', async () => {
  const drawing = groups([0, 'SECTION'], [2, 'ENTITIES'], [0, 'LINE'], [5, '1A'], [330, '1F'], [8, '0'],
    [10, '0'], [20, '0'], [11, '5'], [21, '5'], [0, 'ENDSEC'], [0, 'EOF']);
  const { warning } = dxf.convert(new Uint8Array(Buffer.from(drawing, 'latin1')), { onWarning: () => {} });
  assert.ok(warning);
  await withPage(async (page, folder) => {
    writeFileSync(join(folder, 'unnamed.dxf'), drawing, 'latin1');
    await (await page.$('#files')).uploadFile(join(folder, 'unnamed.dxf'));
    const entry = await finishedEntry(page, 'unnamed.dxf');
    assert.equal(await entry.$eval('.warning', (p) => p.textContent), warning);
    // A drawing without the warning shows none.
    writeFileSync(join(folder, 'plain.dxf'), drawing.replace('330\n1F\n', ''), 'latin1');
    await (await page.$('#files')).uploadFile(join(folder, 'plain.dxf'));
    assert.equal(await (await finishedEntry(page, 'plain.dxf')).$('.warning'), null);
  });
});

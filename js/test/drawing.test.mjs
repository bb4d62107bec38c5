// The drawing writer in JavaScript: the example compose_drawing.mjs gives the C++ example's
// bytes in every release and encoding, ezdxf audits what it writes and dxf-parser reads it;
// the Drawing's records, groups and failures, held against the bytes and reports of the writer.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import vm from 'node:vm';
import DxfParser from 'dxf-parser';

const packageDir = process.env.DXF_PACKAGE_DIR;
const sourceDir = process.env.DXF_SOURCE_DIR;
const nativeBuild = process.env.DXF_NATIVE_BUILD ?? join(sourceDir, 'build');
const dxf = await import(pathToFileURL(join(packageDir, 'index.mjs')).href);
const { Drawing, DrawingError } = dxf;

const RELEASES = ['AC1006', 'AC1009', 'AC1015', 'AC1018', 'AC1021', 'AC1024', 'AC1027', 'AC1032'];
const LATER_RELEASES = RELEASES.slice(2);
const ENCODINGS = ['binary', 'ascii'];
const READER_PYTHON = '/usr/bin/python3';

const latin1 = (bytes) => Buffer.from(bytes).toString('latin1');

// The example as a user runs it: beside the package installed in its node_modules.
function exampleFolder() {
  const folder = mkdtempSync(join(tmpdir(), 'dxfconvert-compose-'));
  mkdirSync(join(folder, 'node_modules'));
  symlinkSync(packageDir, join(folder, 'node_modules', 'dxfconvert'), 'dir');
  copyFileSync(join(sourceDir, 'examples', 'compose_drawing.mjs'), join(folder, 'compose_drawing.mjs'));
  return folder;
}

function run(program, args, cwd) {
  const done = spawnSync(program, args, { cwd });
  assert.equal(done.status, 0, `${program} ${args.join(' ')}: ${done.stdout}${done.stderr}`);
  return done;
}

// Every drawing of the example, composed by both, in a folder of its own.
const folder = exampleFolder();
const composed = [];
for (const release of RELEASES) {
  for (const encoding of ENCODINGS) {
    const flags = ['--release', release, ...(encoding === 'ascii' ? ['--ascii'] : [])];
    const name = `${release}-${encoding}`;
    run(process.execPath, ['compose_drawing.mjs', ...flags, `${name}.js.dxf`], folder);
    run(join(nativeBuild, 'examples', 'compose_drawing'), [...flags, `${name}.cpp.dxf`], folder);
    composed.push({ release, encoding, path: join(folder, `${name}.js.dxf`), cpp: join(folder, `${name}.cpp.dxf`) });
  }
}
process.on('exit', () => rmSync(folder, { recursive: true, force: true }));

test('compose_drawing.mjs writes the C++ example\'s drawing byte for byte, every release and encoding', () => {
  for (const { release, encoding, path, cpp } of composed) {
    assert.ok(readFileSync(path).equals(readFileSync(cpp)), `${release} ${encoding} differ`);
  }
});

test('compose_drawing.mjs refuses a command line it does not know, as the C++ example does', () => {
  for (const args of [[], ['--bold', 'out.dxf'], ['a.dxf', 'b.dxf']]) {
    const js = spawnSync(process.execPath, ['compose_drawing.mjs', ...args], { cwd: folder });
    const cpp = spawnSync(join(nativeBuild, 'examples', 'compose_drawing'), args, { cwd: folder });
    assert.deepEqual([js.status, latin1(js.stdout), latin1(js.stderr)], [cpp.status, latin1(cpp.stdout), latin1(cpp.stderr)]);
  }
});

test('ezdxf audits every later release the example writes without a finding', (t) => {
  if (!existsSync(READER_PYTHON)) return t.skip('no /usr/bin/python3 to run ezdxf with');
  for (const { release, encoding, path } of composed.filter((c) => LATER_RELEASES.includes(c.release))) {
    const audit = spawnSync(READER_PYTHON, [join(sourceDir, 'tests', 'readers', 'ezdxf_audit.py'), path]);
    if (audit.status === 77) return t.skip('ezdxf is not installed (Debian: python3-ezdxf)');
    assert.equal(audit.status, 0, `${release} ${encoding}: ${audit.stdout}${audit.stderr}`);
    const lines = audit.stdout.toString('utf8').split('\n');
    assert.deepEqual(lines.filter((line) => /^(error|fix) /.test(line)), [], `${release} ${encoding}`);
    assert.ok(lines.includes(`release ${release}`), `${release} ${encoding}`);
    assert.ok(lines.includes('texts BRACKET PLATE, 6 MM STEEL | HOLES \u00D8 6, CHAMFER 45\u00B0'), `${release} ${encoding}`);
  }
});

test('dxf-parser reads every ASCII drawing the example writes, decoded by toAsciiText', () => {
  for (const { release, path } of composed.filter((c) => c.encoding === 'ascii')) {
    const parsed = new DxfParser().parseSync(dxf.toAsciiText(readFileSync(path)));
    const types = parsed.entities.map((e) => e.type);
    for (const type of ['LINE', 'CIRCLE', 'ARC', 'POINT', 'SOLID', 'TEXT', 'POLYLINE', 'INSERT']) {
      assert.ok(types.includes(type), `${release}: ${type} in ${types}`);
    }
    assert.equal(parsed.entities.find((e) => e.type === 'TEXT').text, 'BRACKET PLATE, 6 MM STEEL', release);
    // A release-10 drawing holds the program's bytes as they are, which its readers take for
    // windows-1252; the later ones say their encoding.
    if (LATER_RELEASES.includes(release)) {
      const title = parsed.blocks.TITLE.entities.filter((e) => e.type === 'TEXT').map((e) => e.text);
      assert.deepEqual(title, ['HOLES \u00D8 6, CHAMFER 45\u00B0'], release);
    }
  }
});

// A drawing's header, tables and (empty) blocks written, and its ENTITIES section begun.
const upToEntities = (d) => d.headerSection().tablesSection().beginSection('BLOCKS').endSection().beginSection('ENTITIES');

// A drawing of `release` in ASCII with `body` called on it inside its ENTITIES section; the
// ASCII text of what it composed.
function composedText(release, body) {
  const drawing = new Drawing({ release, encoding: 'ascii' });
  upToEntities(drawing);
  body(drawing);
  drawing.endSection().end();
  return latin1(drawing.toBytes()).replace(/\r\n/g, '\n');
}

test('the program\'s own groups reach the drawing with their values, 64-bit ones and binary data among them', () => {
  const text = composedText('AC1032', (d) => {
    d.groupString(0, 'XRECORD').groupInt16(70, -2).groupInt32(90, -123456789).groupReal(40, 0.5)
      .groupInt64(160, 2n ** 40n + 5n).groupInt64(160, -3).groupBool(290, true).groupBytes(310, new Uint8Array([0xde, 0xad, 0x01]));
  });
  const start = text.indexOf('0\nXRECORD\n');
  const body = text.slice(start, text.indexOf('0\nENDSEC', start));
  assert.equal(body.replace(/^ +/gm, ''),
    '0\nXRECORD\n70\n-2\n90\n-123456789\n40\n0.5\n160\n1099511627781\n160\n-3\n290\n1\n310\nDEAD01\n');
});

test('the records read back as set, with the others kept', () => {
  const drawing = new Drawing({ release: 'AC1015' });
  drawing.resetTextDefaults();
  const reset = drawing.textDefaults;
  drawing.setTextDefaults({ height: 2.5, styleName: 'NOTES' });
  assert.deepEqual(drawing.textDefaults, { ...reset, height: 2.5, styleName: 'NOTES' });
  drawing.setAttributeDefaults({ fieldLength: 12, justification: 4 });
  assert.equal(drawing.attributeDefaults.fieldLength, 12);
  assert.equal(drawing.attributeDefaults.justification, 4);
  drawing.setEntityProperties({ layer: 'WALLS', color: 3 });
  assert.deepEqual(drawing.entityProperties, { layer: 'WALLS', color: 3, linetype: '', thickness: 0 });
  const viewport = drawing.viewport;
  drawing.setViewport({ viewHeight: 42, snapOn: 1 });
  assert.deepEqual(drawing.viewport, { ...viewport, viewHeight: 42, snapOn: 1 });
  drawing.free();
});

// Each refused call: the writer's report, and the bytes composed before it, which a drawing
// composed as far gives whole.
const REFUSED = [
  { name: 'a group of another kind than its code\'s', code: 47, call: (d) => d.groupReal(70, 1.5) },
  { name: 'a header variable of no name', code: 40, call: (d) => d.headerReal('$NOSUCH', 1) },
  { name: 'the drawing ended inside a section', code: 46, call: (d) => d.end() },
];

test('a refused call throws the writer\'s report with every byte composed before it', () => {
  for (const { name, code, call } of REFUSED) {
    const start = (d) => upToEntities(d).circle(1, 2, 0, 3);
    const failed = start(new Drawing({ release: 'AC1015' }));
    const thrown = captured(() => call(failed));
    assert.ok(thrown instanceof DrawingError, name);
    assert.equal(thrown.code, code, name);
    assert.ok(thrown.message.length > 0 && thrown.report.includes(thrown.message), name);
    const before = start(new Drawing({ release: 'AC1015' }));
    assert.equal(latin1(thrown.output), latin1(before.toBytes()), name);
    // The drawing that failed gives its failure again, not bytes.
    assert.throws(() => failed.toBytes(), (e) => e === thrown, name);
  }
});

function captured(fn) {
  try {
    fn();
  } catch (e) {
    return e;
  }
  return null;
}

test('arguments the writer cannot take are refused before they reach it', () => {
  const drawing = new Drawing();
  const cases = [
    [() => drawing.addLayer('L', { color: 40000 }), RangeError],
    [() => drawing.polyline(1.5), RangeError],
    [() => drawing.text(0, 0, 0, 'a\0b'), TypeError],
    [() => drawing.text(0, 0, 0, '\u00D8 \0'), TypeError],
    [() => drawing.text(0, 0, 0, 7), TypeError],
    [() => drawing.line(0, 0, '1', 1), TypeError],
    [() => drawing.groupInt64(160, 2n ** 63n), RangeError],
    [() => drawing.groupInt16(70, 1 << 15), RangeError],
    [() => drawing.trace(1, 2, 3), RangeError],
    [() => drawing.addLinetype({ name: 'MANY', elements: new Array(17).fill(0.5) }), RangeError],
    [() => new Drawing({ encoding: 'dxb' }), RangeError],
    [() => drawing.setViewport({ gridon: 1 }), TypeError],
    [() => drawing.setEntityProperties({ layer: 'A', color: 1, linetype: 'X', thickness: 0, colour: 2 }), TypeError],
    [() => drawing.setTextDefaults({ style: 'NOTES' }), TypeError],
  ];
  for (const [call, kind] of cases) assert.throws(call, kind, String(call));
  // Nothing of them reached the drawing.
  const bytes = drawing.end().toBytes();
  assert.equal(latin1(bytes), latin1(new Drawing().end().toBytes()));
  assert.throws(() => drawing.line(0, 0, 1, 1), /finished/);
});

test('a drawing that outgrows the module\'s memory throws the package\'s code 51, with nothing of it', async () => {
  const { default: createModule } = await import(pathToFileURL(process.env.DXF_SMALL_MEMORY_MODULE).href);
  // The writer's part over the small module, as package.js makes it over the package's.
  const small = await createModule();
  vm.runInThisContext(readFileSync(join(sourceDir, 'js', 'conversions.js'), 'utf8'));
  vm.runInThisContext(readFileSync(join(sourceDir, 'js', 'drawing.js'), 'utf8'));
  const { Drawing: SmallDrawing } = globalThis.dxfDrawing(() => small);
  const drawing = new SmallDrawing({ release: 'AC1032', encoding: 'ascii' });
  upToEntities(drawing);
  let thrown = null;
  for (let i = 0; thrown === null && i < 10_000_000; ++i) thrown = captured(() => drawing.line(i, i, i + 1e-7, 1e9 + i));
  assert.ok(thrown instanceof SmallDrawing.DrawingError, String(thrown));
  assert.equal(thrown.code, 51);
  assert.equal(thrown.message, 'Not enough memory for the drawing.');
  assert.ok(thrown.position < -1_000_000, String(thrown.position));
  assert.equal(thrown.output.length, 0);
  assert.throws(() => drawing.toBytes(), (e) => e === thrown);
  drawing.free();
  // The module goes on: another drawing composes whole.
  assert.ok(new SmallDrawing().end().toBytes().length > 0);
});

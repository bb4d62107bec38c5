// The npm package against the native programs: the same bytes for every drawing both ways, the
// same reports for every failure, field by field; every kind of input; the packed tarball on its
// own; and dxf-parser reading what toAscii makes of a binary drawing.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import DxfParser from 'dxf-parser';

import { runProgram } from './native_programs.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const packageDir = process.env.DXF_PACKAGE_DIR;
const sourceDir = process.env.DXF_SOURCE_DIR;
const dxf = await import(pathToFileURL(join(packageDir, 'index.mjs')).href);

const read = (path) => new Uint8Array(readFileSync(path));
const latin1 = (bytes) => Buffer.from(bytes).toString('latin1');
const ascii = (text) => new Uint8Array(Buffer.from(text, 'latin1'));
const concat = (...parts) => new Uint8Array(Buffer.concat(parts));

// Lines of release-10 entities and a later release's header, across many reader blocks.
function manyLines(count, header = '') {
  let text = header + '  0\nSECTION\n  2\nENTITIES\n';
  for (let i = 0; i < count; ++i) {
    text += `  0\nLINE\n  8\nWALLS\n 62\n${i % 255}\n 10\n${i * 0.25}\n 20\n${-i / 3}\n 11\n1e${i % 300}\n 21\n${i}\n`;
  }
  return ascii(text + '  0\nENDSEC\n  0\nEOF\n');
}
const R2000_HEADER = '  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  0\nENDSEC\n';

// The package and the program on one input: completed with the same bytes, or failed with the
// same report and the same bytes written before it.
function expectAsProgram(direction, input, label) {
  const program = runProgram(direction, input);
  const convert = direction === 'toBinary' ? dxf.toBinary : dxf.toAscii;
  if (program.status === 0) {
    assert.deepEqual(convert(input), program.output, `${label}: output`);
    assert.deepEqual(dxf.convert(input).direction, dxf.detectDirection(input), `${label}: detected`);
    return program.output;
  }
  assert.throws(() => convert(input), (error) => {
    assert.ok(error instanceof dxf.ConversionError && error instanceof Error, label);
    assert.equal(error.report, program.report, `${label}: report`);
    assert.equal(error.plain, program.report.startsWith(' '), `${label}: plain`);
    const position = error.position < 0 ? `Writing position ${-error.position}\n`
      : error.position > 0 ? `Reading position ${error.position}\n` : '';
    assert.equal(program.report, `\n${error.message}  ${error.code}\n${position}Dos error : ${error.systemText}\n`, label);
    assert.equal(error.direction, direction);
    assert.deepEqual(error.output, program.output ?? new Uint8Array(), `${label}: output before the failure`);
    return true;
  });
  return null;
}

function corpus(name) {
  const folder = join(sourceDir, 'fuzz', 'corpus', name);
  return readdirSync(folder).sort().map((file) => [file, read(join(folder, file))]);
}

const samples = ['floor_plan.dxf', 'bracket_r2000.dxf'].map((name) => [name, read(join(sourceDir, 'samples', name))]);
const SENTINEL = dxf.toBinary(samples[0][1]).subarray(0, 22);

// The error holds the report's fields, those of the C++ Report and the C dxf_report, by their
// JavaScript names: a read failure of each direction, with its position.
test('a failure holds the report field for field', () => {
  const cases = [
    ['an ASCII drawing cut after a code line', dxf.toBinary, ascii('  0\nSECTION\n  2\n'),
      { plain: false, message: 'Unable to read ascii dxf.', code: 10, position: 4, systemError: 0, systemText: 'Error 0' }],
    ['a binary drawing cut in a string', dxf.toAscii, concat(SENTINEL, ascii('\x00EO')),
      { plain: false, message: 'Unable to read binary dxf.', code: 7, position: 25, systemError: 0, systemText: 'Error 0' }],
  ];
  for (const [label, convert, input, fields] of cases) {
    assert.throws(() => convert(input), (error) => {
      assert.deepEqual(Object.fromEntries(Object.keys(fields).map((name) => [name, error[name]])), fields, label);
      return true;
    });
  }
});

test('samples and drawings of many blocks convert as the programs convert them, both ways', () => {
  const drawings = [...samples, ['many lines', manyLines(40000)], ['many later lines', manyLines(20000, R2000_HEADER)]];
  for (const [name, drawing] of drawings) {
    const binary = expectAsProgram('toBinary', drawing, name);
    assert.ok(binary !== null, name);
    const back = expectAsProgram('toAscii', binary, `${name} back`);
    assert.deepEqual(dxf.convert(binary), { direction: 'toAscii', output: back });
    assert.deepEqual(dxf.convert(drawing), { direction: 'toBinary', output: binary });
  }
});

// A header that names its release after other variables, as npm's dxf-writer writes it:
// toBinary reads it by the 2-byte form its $ACADVER names, as kestrel does, so after the header
// the bytes are those of the same drawing with $ACADVER first, and toAscii gives it back.
test('a header whose $ACADVER follows other variables converts in the form it names', () => {
  const variables = '  9\n$HANDSEED\n  5\n20F\n  9\n$INSUNITS\n 70\n4\n';
  const version = '  9\n$ACADVER\n  1\nAC1021\n';
  const body = '  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  5\n20E\n330\n1F\n100\nAcDbEntity\n' +
    '  8\n0\n 10\n2.5\n  0\nENDSEC\n  0\nEOF\n';
  const late = ascii('  0\nSECTION\n  2\nHEADER\n' + variables + version + body);
  const first = ascii('  0\nSECTION\n  2\nHEADER\n' + version + variables + body);
  const binary = expectAsProgram('toBinary', late, 'version after other variables');
  const header = latin1(binary).indexOf('\0\0ENDSEC\0');
  assert.ok(header > 22);
  assert.deepEqual(binary.subarray(header), dxf.toBinary(first).subarray(header));
  assert.ok(latin1(binary).includes('\x4a\x011F\0'), 'code 330 in two bytes');
  assert.equal(dxf.detectDirection(late), 'toBinary');
  assert.equal(latin1(expectAsProgram('toAscii', binary, 'version after other variables, back')),
    latin1(late).replace(/^ +/gm, '').replace(/\n/g, '\r\n'));
});

test('test drawings, and the failures among them, as the programs give them', () => {
  for (const [name, bytes] of corpus('ascii_to_binary_fuzz')) expectAsProgram('toBinary', bytes, name);
  // The binary seeds as they are, and as the fuzz target frames them (its first byte chooses
  // the frame; bit 0 puts the sentinel in front of the rest).
  for (const [name, bytes] of corpus('binary_to_ascii_fuzz')) {
    expectAsProgram('toAscii', bytes, name);
    expectAsProgram('toAscii', concat(SENTINEL, bytes.subarray(1)), `${name} framed`);
  }
});

test('cut drawings fail with the programs\' codes and positions', () => {
  const binary = dxf.toBinary(samples[1][1]);
  for (const at of [0, 10, 22, 23, 24, 40, 501, binary.length - 1]) {
    expectAsProgram('toAscii', binary.subarray(0, at), `binary cut at ${at}`);
  }
  for (const at of [7, 30, 500, 1999]) expectAsProgram('toBinary', samples[1][1].subarray(0, at), `ascii cut at ${at}`);
  const error = (() => { try { dxf.toAscii(binary.subarray(0, 501)); } catch (e) { return e; } })();
  assert.equal(error.message, 'Unable to read binary dxf.');
  assert.ok(error.code === 7 || error.code === 8);
  assert.equal(error.position, 501);
  assert.equal(error.systemText, 'Error 0');
});

test('a Uint8Array, a view into a larger buffer, an ArrayBuffer and a Buffer give the same bytes', () => {
  const drawing = samples[0][1];
  const expected = dxf.toBinary(drawing);
  const larger = new Uint8Array(drawing.length + 10);
  larger.set(drawing, 7);
  const copy = drawing.slice();
  for (const input of [larger.subarray(7, 7 + drawing.length), copy.buffer, Buffer.from(drawing), new DataView(copy.buffer)]) {
    assert.deepEqual(dxf.toBinary(input), expected);
  }
  assert.equal(dxf.detectDirection(expected.buffer), 'toAscii');
  assert.equal(dxf.detectDirection(expected.subarray(0, 21)), 'toBinary');
  assert.equal(dxf.detectDirection(new Uint8Array()), 'toBinary');
  assert.throws(() => dxf.toBinary('  0\nEOF\n'), TypeError);
  assert.throws(() => dxf.toBinary(drawing, { onProgress: 3 }), TypeError);
});

test('progress is told as the input is read, up to its whole size', () => {
  const drawing = manyLines(40000);
  const seen = [];
  dxf.toBinary(drawing, { onProgress: (done, size) => seen.push([done, size]) });
  assert.ok(seen.length > 1, `${seen.length} calls`);
  assert.deepEqual(seen.at(-1), [drawing.length, drawing.length]);
  for (let i = 1; i < seen.length; ++i) assert.ok(seen[i][0] >= seen[i - 1][0]);
});

// An R2018 drawing as its CAD program writes it in ASCII: a multi-line MTEXT's line feeds as ^J,
// a caret as "^ ". Its binary holds the line feeds themselves, and toAscii must give them back
// as ^J, or the rest of the text becomes a code line and every group after it shifts.
const CARET_DRAWING = ascii('  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1032\n  0\nENDSEC\n' +
  '  0\nSECTION\n  2\nENTITIES\n' +
  '  0\nMTEXT\n  5\n2B\n100\nAcDbEntity\n  8\nNOTES\n100\nAcDbMText\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 40\n2.5\n' +
  '  1\nthis is a Mtext^Jwith multiple lines in it^J\n' +
  '  0\nTEXT\n  5\n2C\n100\nAcDbEntity\n  8\nLABELS\n100\nAcDbText\n 10\n1.0\n 20\n2.0\n 30\n0.0\n 40\n2.5\n' +
  '  1\nni ^ *+0\n' +
  '  0\nLINE\n  5\n2D\n100\nAcDbEntity\n  8\nWALLS\n100\nAcDbLine\n 10\n0.0\n 20\n0.0\n 30\n0.0\n' +
  ' 11\n1.0\n 21\n1.0\n 31\n0.0\n  0\nENDSEC\n  0\nEOF\n');

test('dxf-parser reads what toAscii makes of a binary drawing', () => {
  const parser = new DxfParser();
  for (const [name, drawing] of [...samples, ['R2018 carets', CARET_DRAWING]]) {
    const fromBinary = parser.parseSync(latin1(dxf.toAscii(dxf.toBinary(drawing))));
    const original = parser.parseSync(latin1(drawing));
    assert.ok(fromBinary.entities.length > 0, name);
    assert.deepEqual(fromBinary.entities.map((e) => e.type), original.entities.map((e) => e.type), name);
    assert.deepEqual(fromBinary.entities.map((e) => e.layer), original.entities.map((e) => e.layer), name);
    assert.deepEqual(fromBinary.entities.map((e) => e.text), original.entities.map((e) => e.text), name);
  }
});

test('the declarations type-check the README\'s use and reject misuse, under tsc --strict', () => {
  const folder = mkdtempSync(join(tmpdir(), 'dxfconvert-types-'));
  try {
    // The package as a dependency of a TypeScript project: node_modules/dxfconvert.
    const installed = join(folder, 'node_modules', 'dxfconvert');
    mkdirSync(installed, { recursive: true });
    execFileSync('tar', ['-xzf', process.env.DXF_TARBALL, '-C', installed, '--strip-components=1']);
    for (const file of ['uses_the_package.ts', 'requires_the_package.cts', 'tsconfig.json']) {
      copyFileSync(join(here, 'typescript', file), join(folder, file));
    }
    writeFileSync(join(folder, 'package.json'), '{ "type": "module" }');
    execFileSync(process.execPath, [join(here, '..', 'node_modules', 'typescript', 'bin', 'tsc'), '-p', folder],
      { stdio: 'pipe' });
  } catch (error) {
    assert.fail(`tsc: ${error.stdout ?? ''}${error.stderr ?? ''}${error.stdout ? '' : error.message}`);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});

test('the packed tarball works on its own: its version and licence, no dependencies, the declarations', () => {
  const folder = mkdtempSync(join(tmpdir(), 'dxfconvert-tarball-'));
  try {
    execFileSync('tar', ['-xzf', process.env.DXF_TARBALL, '-C', folder]);
    const unpacked = join(folder, 'package');
    const manifest = JSON.parse(readFileSync(join(unpacked, 'package.json'), 'utf8'));
    assert.equal(manifest.version, process.env.DXF_VERSION);
    assert.equal(dxf.version, process.env.DXF_VERSION);
    assert.equal(manifest.license, 'MIT');
    assert.equal(readFileSync(join(unpacked, 'LICENSE'), 'utf8'), readFileSync(join(sourceDir, 'LICENSE'), 'utf8'));
    assert.equal(manifest.dependencies, undefined);
    assert.deepEqual(readdirSync(unpacked).sort(),
      ['LICENSE', 'README.md', 'index.cjs', 'index.d.ts', 'index.mjs', 'index.node.mjs', 'package.json', 'stream_worker.cjs']);
    // Installed by name: require and import, in Node, give one package (one ConversionError, one Drawing),
    // which is what the browsers' entry exports too.
    const installed = join(folder, 'node_modules', 'dxfconvert');
    mkdirSync(dirname(installed));
    execFileSync('cp', ['-r', unpacked, installed]);
    const both = `import imported from 'dxfconvert';
      import * as named from 'dxfconvert';
      import * as browsers from './node_modules/dxfconvert/index.mjs';
      import { createRequire } from 'node:module';
      const required = createRequire(import.meta.url)('dxfconvert');
      const names = (o) => Object.keys(o).filter((n) => n !== 'default').sort().join();
      console.log(JSON.stringify([imported === required, named.ConversionError === required.ConversionError &&
        named.Drawing === required.Drawing && named.DrawingError === required.DrawingError,
        required.default === required, names(required), names(named), names(browsers)]));`;
    writeFileSync(join(folder, 'both.mjs'), both);
    const [same, sameError, defaultIsPackage, requiredNames, importedNames, browserNames] =
      JSON.parse(execFileSync(process.execPath, ['both.mjs'], { cwd: folder }).toString());
    assert.ok(same && sameError && defaultIsPackage);
    assert.equal(importedNames, requiredNames);
    assert.equal(browserNames, requiredNames);
    const required = execFileSync(process.execPath, ['-e', `const dxf = require('dxfconvert');
      process.stdout.write(Buffer.from(dxf.toAscii(dxf.toBinary(Buffer.from(process.argv[1], 'latin1')))).toString('latin1'))`,
    latin1(samples[0][1])], { cwd: folder });
    assert.equal(required.toString('latin1'), latin1(dxf.toAscii(dxf.toBinary(samples[0][1]))));
    // The writer and the decoded text through require as through import: the same bytes, text
    // and failure (a DrawingError of the required package's own).
    const compose = `(dxf) => {
      const drawing = new dxf.Drawing({ release: 'AC1032', encoding: 'binary' });
      drawing.headerSection().tablesSection().beginSection('BLOCKS').endSection().beginSection('ENTITIES');
      const bytes = drawing.text(1, 2, 0, '\u220545,6').endSection().end().toBytes();
      let failure = null;
      try {
        new dxf.Drawing().headerReal('$NOSUCH', 1);
      } catch (error) {
        failure = [error instanceof dxf.DrawingError, error.name, error.code, error.message, error.report, error.output.length];
      }
      return [Buffer.from(bytes).toString('base64'), dxf.toAsciiText(bytes), failure];
    }`;
    const requiredWriter = JSON.parse(execFileSync(process.execPath,
      ['-e', `process.stdout.write(JSON.stringify((${compose})(require('dxfconvert'))))`], { cwd: folder }));
    const importedWriter = (0, eval)(compose)(dxf);
    assert.deepEqual(requiredWriter, importedWriter);
    const [, text, failure] = requiredWriter;
    assert.match(text, /\n\u220545,6\r?\n/);
    assert.deepEqual(failure.slice(0, 2), [true, 'DrawingError']);
    assert.ok(failure[2] > 0, String(failure));
    // A fresh node with nothing but the unpacked folder: no fetch, no other file.
    const script = `import { toAscii, toBinary } from ${JSON.stringify(pathToFileURL(join(unpacked, 'index.mjs')).href)};
      const drawing = new Uint8Array(Buffer.from(process.argv[1], 'latin1'));
      process.stdout.write(Buffer.from(toAscii(toBinary(drawing))).toString('latin1'));`;
    const drawing = latin1(samples[0][1]);
    const printed = execFileSync(process.execPath, ['--input-type=module', '-e', script, drawing], { cwd: folder });
    assert.equal(printed.toString('latin1'), latin1(dxf.toAscii(dxf.toBinary(samples[0][1]))));
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});

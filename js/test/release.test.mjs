// Drawings that name no release ($ACADVER) but hold codes above 255: each conversion of the
// package tells its warning and gives kestrel's release-10 bytes, and with { release } gives
// the bytes of the same drawing with $ACADVER first, less that header; a drawing that names its
// release, or holds no such code, gives no warning.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

import { runProgram } from './native_programs.mjs';

const dxf = await import(pathToFileURL(join(process.env.DXF_PACKAGE_DIR, 'index.mjs')).href);

const WARNING = 'names no release ($ACADVER) but holds group codes above 255: converted by the release-10 rules';
const ascii = (text) => new Uint8Array(Buffer.from(text, 'latin1'));
const header = (version) => `0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\n${version}\n0\nENDSEC\n`;

// LINE entities with full-precision reals; entity `owned` also with a 330 owner and 100
// subclass markers, as a later producer writes them.
function entities(count, owned) {
  let text = '0\nSECTION\n2\nENTITIES\n';
  for (let i = 0; i < count; ++i) {
    text += `0\nLINE\n5\n${100 + i}\n`;
    if (i === owned) text += '330\n1F\n100\nAcDbEntity\n';
    text += '8\n0\n';
    if (i === owned) text += '100\nAcDbLine\n';
    text += `10\n1.123456789012345\n20\n${i}.5\n11\n-3.25\n21\n4.0\n`;
  }
  return `${text}0\nENDSEC\n0\nEOF\n`;
}

const kestrel = (text) => runProgram('toBinary', ascii(text)).output;
// `body` in the form `version` names: kestrel's bytes after that header, the header's taken out.
function inNamedForm(body, version) {
  const named = kestrel(header(version) + body);
  const headerAlone = kestrel(header(version));
  return new Uint8Array([...named.subarray(0, 22), ...named.subarray(headerAlone.length)]);
}

const owned = entities(40, 33);
const plain = entities(40, -1);
const CASES = [
  { name: 'a 330, by release 10', input: owned, expected: kestrel(owned), warns: true },
  { name: 'a 330, by AC1021', input: owned, release: 'AC1021', expected: inNamedForm(owned, 'AC1021'), warns: false },
  { name: 'a 330, by AC1009', input: owned, release: 'AC1009', expected: inNamedForm(owned, 'AC1009'), warns: false },
  { name: 'no code above 255', input: plain, expected: kestrel(plain), warns: false },
  { name: 'AC1006 named by the drawing', input: header('AC1006') + owned, release: 'AC1021',
    expected: kestrel(header('AC1006') + owned), warns: false },
];

test('toBinary and convert tell the warning and take the caller\'s release', () => {
  for (const c of CASES) {
    const told = [];
    const options = { release: c.release, onWarning: (warning) => told.push(warning) };
    assert.deepEqual(dxf.toBinary(ascii(c.input), options), c.expected, `${c.name}: toBinary's bytes`);
    const result = dxf.convert(ascii(c.input), options);
    assert.deepEqual(result.output, c.expected, `${c.name}: convert's bytes`);
    assert.equal(result.direction, 'toBinary');
    assert.equal(result.warning, c.warns ? WARNING : undefined, `${c.name}: convert's warning`);
    assert.deepEqual(told, c.warns ? [WARNING, WARNING] : [], `${c.name}: told`);
  }
});

test('without onWarning, Node is told through process.emitWarning', async () => {
  const emitted = new Promise((resolve) => process.once('warning', resolve));
  dxf.toBinary(ascii(owned));
  const warning = await emitted;
  assert.equal(warning.name, 'DxfReleaseWarning');
  assert.equal(warning.message, WARNING);
});

test('a binary drawing that names no release is read in the caller\'s release', () => {
  const body = entities(5, 2);
  const named = dxf.toAscii(kestrel(header('AC1021') + body));
  const headerLines = dxf.toAscii(kestrel(header('AC1021')));
  const told = [];
  const back = dxf.toAscii(inNamedForm(body, 'AC1021'), { release: 'AC1021', onWarning: (w) => told.push(w) });
  assert.deepEqual(back, named.subarray(headerLines.length));
  assert.deepEqual(told, []);
});

test('a release that is not AC and four digits throws a RangeError before converting', () => {
  for (const release of ['R2000', 'AC102', 'ac1021', 'AC10211', 1021, {}]) {
    assert.throws(() => dxf.toBinary(ascii(plain), { release }), RangeError, String(release));
  }
  assert.throws(() => dxf.toBinary(ascii(plain), { onWarning: 'no' }), TypeError);
});

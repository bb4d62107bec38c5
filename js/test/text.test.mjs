// toAsciiText: a drawing's text decoded by the encoding the drawing says it has, from a binary
// drawing and from an ASCII one alike: UTF-8 from R2007 on, the code page of $DWGCODEPAGE up to
// R2004 (the double-byte ones among them), windows-1252 where the drawing names none.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const dxf = await import(pathToFileURL(join(process.env.DXF_PACKAGE_DIR, 'index.mjs')).href);
const { Drawing, toAsciiText, toBinary } = dxf;

// Texts beyond Latin-1, the diameter sign among them, and an escape as a drawing may hold it.
const TEXTS = ['\u220545,6', 'Привет, мир', '図面の寸法', 'Καλημέρα', 'HOLES \u00D8 6', 'as written: \\U+2205'];

function drawingOf(release, encoding, texts) {
  const drawing = new Drawing({ release, encoding });
  drawing.headerSection().tablesSection().beginSection('BLOCKS').endSection().beginSection('ENTITIES');
  for (const [i, text] of texts.entries()) drawing.text(0, i, 0, text);
  return drawing.endSection().end().toBytes();
}

// The value lines after each TEXT's group 1.
function textsOf(decoded) {
  const lines = decoded.split(/\r?\n/).map((line) => line.trim());
  const found = [];
  for (let i = 0; i + 1 < lines.length; i += 2) {
    if (lines[i] === '0' && lines[i + 1] === 'TEXT') {
      for (let j = i + 2; j + 1 < lines.length && lines[j] !== '0'; j += 2) {
        if (lines[j] === '1') found.push(lines[j + 1]);
      }
    }
  }
  return found;
}

test('an R2018 drawing\'s texts come back as written, from its binary and its ASCII encoding', () => {
  for (const encoding of ['binary', 'ascii']) {
    assert.deepEqual(textsOf(toAsciiText(drawingOf('AC1032', encoding, TEXTS))), TEXTS, encoding);
  }
});

test('an R2000 drawing\'s texts in its code page: Latin-1 decoded, the rest as the escapes it holds', () => {
  const decoded = textsOf(toAsciiText(drawingOf('AC1015', 'binary', TEXTS)));
  assert.equal(decoded[4], 'HOLES \u00D8 6');
  assert.equal(decoded[0], '\\U+220545,6');
  assert.equal(decoded[5], 'as written: \\U+2205');
});

// A drawing of `release` whose header names `codePage` (none when null), with one TEXT whose
// value is `bytes`.
function drawingWithBytes(release, codePage, bytes) {
  const header = `  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$ACADVER\r\n  1\r\n${release}\r\n` +
    (codePage === null ? '' : `  9\r\n$DWGCODEPAGE\r\n  3\r\n${codePage}\r\n`) + '  0\r\nENDSEC\r\n';
  const head = Buffer.from(`${header}  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nTEXT\r\n  8\r\n0\r\n  1\r\n`, 'latin1');
  const tail = Buffer.from('\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n', 'latin1');
  return new Uint8Array(Buffer.concat([head, Buffer.from(bytes), tail]));
}

const CODE_PAGES = [
  { release: 'AC1015', codePage: 'ANSI_1251', bytes: [207, 240, 232, 226, 229, 242], text: 'Привет' },
  { release: 'AC1018', codePage: 'ANSI_1253', bytes: [202, 225, 235, 231, 236, 221, 241, 225], text: 'Καλημέρα' },
  { release: 'AC1015', codePage: 'ANSI_932', bytes: [144, 125, 150, 202], text: '図面' },
  { release: 'AC1015', codePage: 'ANSI_936', bytes: [205, 188, 214, 189], text: '图纸' },
  { release: 'AC1018', codePage: 'ANSI_949', bytes: [181, 181, 184, 233], text: '도면' },
  { release: 'AC1015', codePage: 'ANSI_950', bytes: [185, 207, 175, 200], text: '圖紙' },
  { release: 'AC1009', codePage: 'ANSI_1252', bytes: [216, 32, 52, 53, 176], text: 'Ø 45°' },
  // Release 10 and its like name no code page: windows-1252, 0x80 to 0x9F included.
  { release: 'AC1006', codePage: null, bytes: [216, 32, 128, 150], text: 'Ø €–' },
  // From R2007 on, UTF-8 whatever code page the header names.
  { release: 'AC1021', codePage: 'ANSI_1251', bytes: [...Buffer.from('∅45,6 Привет')], text: '∅45,6 Привет' },
];

test('a drawing up to R2004 is decoded by its code page, binary or ASCII', () => {
  for (const { release, codePage, bytes, text } of CODE_PAGES) {
    const ascii = drawingWithBytes(release, codePage, bytes);
    assert.deepEqual(textsOf(toAsciiText(ascii)), [text], `${release} ${codePage} ASCII`);
    assert.deepEqual(textsOf(toAsciiText(toBinary(ascii))), [text], `${release} ${codePage} binary`);
  }
});

test('a code page TextDecoder does not know is refused, not guessed', () => {
  assert.throws(() => toAsciiText(drawingWithBytes('AC1015', 'ANSI_1361', [0x88, 0x61])), /ANSI_1361/);
});

// What the page shows of a drawing (web/drawing_summary.js, a plain script of the page's
// worker, run here after the shape kinds of web/shape_kinds.js in a context of their own): the
// release and form its opening names, and the model space's shapes of every kind the preview
// draws, in their colours.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import vm from 'node:vm';

const context = vm.createContext({});
for (const script of ['shape_kinds.js', 'drawing_summary.js']) {
  vm.runInContext(readFileSync(join(process.env.DXF_SOURCE_DIR, 'web', script), 'utf8'), context);
}
const { releaseOf, previewOf } = context;
const bytes = (text) => new Uint8Array(Buffer.from(text, 'latin1'));
const groups = (...pairs) => pairs.map(([code, value]) => `${String(code).padStart(3)}\r\n${value}\r\n`).join('');

test('the release and form come from the opening, after comments', () => {
  const opening = (version) => groups([0, 'SECTION'], [2, 'HEADER'], [9, '$ACADVER'], [1, version]);
  const cases = [
    [opening('AC1015'), { version: 'AC1015', release: 'R2000', form: '2-byte group codes' }],
    [groups([999, 'made by hand']) + opening('AC1009'), { version: 'AC1009', release: 'R11/R12', form: '1-byte group codes' }],
    [opening('AC1032'), { version: 'AC1032', release: 'R2018', form: '2-byte group codes' }],
    [opening('AC1006'), { version: '', release: 'Release 10', form: 'release 10 groups' }],
    [opening('ACAD15'), { version: '', release: 'Release 10', form: 'release 10 groups' }],
    [groups([0, 'SECTION'], [2, 'ENTITIES']), { version: '', release: 'Release 10', form: 'release 10 groups' }],
    ['', { version: '', release: 'Release 10', form: 'release 10 groups' }],
  ];
  for (const [text, expected] of cases) assert.deepEqual({ ...releaseOf(bytes(text)) }, expected, text);
});

test('every kind of shape of the model space, in its own or its layer\'s colour', () => {
  const drawing = groups(
    [0, 'SECTION'], [2, 'TABLES'], [0, 'TABLE'], [2, 'LAYER'],
    [0, 'LAYER'], [2, 'WALLS'], [62, '3'], [0, 'LAYER'], [2, 'OFF'], [62, '-5'], [0, 'ENDTAB'], [0, 'ENDSEC'],
    [0, 'SECTION'], [2, 'BLOCKS'], [0, 'LINE'], [10, '9'], [20, '9'], [11, '9'], [21, '9'], [0, 'ENDSEC'],
    [0, 'SECTION'], [2, 'ENTITIES'],
    [0, 'LINE'], [8, 'WALLS'], [10, '0'], [20, '0'], [11, '10'], [21, '5'],
    [0, 'CIRCLE'], [8, 'OFF'], [62, '256'], [10, '1'], [20, '2'], [40, '3'],
    [0, 'ARC'], [62, '1'], [10, '1'], [20, '1'], [40, '2'], [50, '0'], [51, '90'],
    [0, 'LWPOLYLINE'], [62, '2'], [70, '1'], [10, '0'], [20, '0'], [10, '1'], [20, '0'], [10, '1'], [20, '1'],
    [0, 'POLYLINE'], [8, 'WALLS'], [66, '1'], [70, '0'],
    [0, 'VERTEX'], [10, '5'], [20, '5'], [0, 'VERTEX'], [10, '6'], [20, '7'], [0, 'SEQEND'],
    [0, 'SOLID'], [62, '4'], [10, '0'], [20, '0'], [11, '1'], [21, '0'], [12, '0'], [22, '1'], [13, '1'], [23, '1'],
    [0, 'TRACE'], [62, '0'], [10, '2'], [20, '2'], [11, '3'], [21, '2'], [12, '2'], [22, '3'], [13, '3'], [23, '3'],
    [0, 'POINT'], [62, '6'], [10, '-1'], [20, '-2'],
    [0, 'TEXT'], [62, '7'], [10, '4'], [20, '4'], [1, 'A wall'],
    [0, 'LINE'], [67, '1'], [10, '100'], [20, '100'], [11, '200'], [21, '200'],
    [0, 'ENDSEC'], [0, 'EOF'],
  );
  const preview = previewOf(bytes(drawing));
  assert.equal(preview.truncated, false);
  assert.equal(preview.count, 9);  // not the LINE of the BLOCKS section nor the one in paper space
  assert.deepEqual([...preview.shapes], [
    1, 3, 0, 0, 10, 5,                  // LINE on WALLS: its layer's green
    2, 5, 1, 2, 3,                      // CIRCLE BYLAYER on a layer that is off: its colour all the same
    3, 1, 1, 1, 2, 0, 90,               // ARC
    4, 2, 3, 1, 0, 0, 1, 0, 1, 1,       // LWPOLYLINE, closed
    4, 3, 2, 0, 5, 5, 6, 7,             // POLYLINE of its VERTEX entities, open
    4, 4, 4, 1, 0, 0, 1, 0, 1, 1, 0, 1, // SOLID: its corners in the order 1, 2, 4, 3
    4, 7, 4, 1, 2, 2, 3, 2, 3, 3, 2, 3, // TRACE BYBLOCK: drawn in 7
    5, 6, -1, -2,                       // POINT
    6, 7, 4, 4,                         // TEXT: its position
  ]);
});

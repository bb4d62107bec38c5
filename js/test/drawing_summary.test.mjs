// What the page shows of a drawing, read by the worker's scripts (those the page's template
// places in its worker, in its order, run here in a context of their own): the release and form
// its opening names, and the preview of its model space: blocks expanded, colours resolved,
// layers that are off or frozen left out, texts as their plain words, the ASCII read in chunks of
// any size, and the limits that keep its memory bounded.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import vm from 'node:vm';

const web = join(process.env.DXF_SOURCE_DIR, 'web');
const context = vm.createContext({ TextDecoder });
const template = readFileSync(join(web, 'dxfconvert.html'), 'utf8');
const workerPart = template.slice(template.indexOf('id="worker-source"'), template.indexOf('</script>'));
for (const [, script] of workerPart.matchAll(/\/\* ([\w-]+\.js) \*\//g)) {
  if (script !== 'worker.js' && existsSync(join(web, script))) {
    vm.runInContext(readFileSync(join(web, script), 'utf8'), context, { filename: script });
  }
}
const { releaseOf, previewOf, startPreview, plainMtext, plainText, aciRgb } = context;
const SHAPE = vm.runInContext('SHAPE', context);
const bytes = (text) => new Uint8Array(Buffer.from(text, 'utf8'));
const groups = (...pairs) => pairs.map(([code, value]) => `${String(code).padStart(3)}\r\n${value}\r\n`).join('');
const section = (name, ...pairs) => groups([0, 'SECTION'], [2, name], ...pairs, [0, 'ENDSEC']);
const drawingOf = ({ layers = [], blocks = [], entities = [] }) => section('TABLES', [0, 'TABLE'], [2, 'LAYER'], ...layers, [0, 'ENDTAB'])
  + section('BLOCKS', ...blocks) + section('ENTITIES', ...entities) + groups([0, 'EOF']);

// The preview's flat list as records: { kind, rgb, layer (name), numbers }.
function shapesOf(preview) {
  const names = Object.fromEntries(Object.entries(SHAPE).map(([name, kind]) => [kind, name]));
  const out = [];
  const s = preview.shapes;
  for (let i = 0; i < s.length;) {
    const kind = names[s[i]];
    let size = { ellipse: 8, point: 2, text: 9 }[kind];
    if (kind === 'path') {
      size = 3;
      for (let loop = 0; loop < s[i + 5]; ++loop) size += 1 + 2 * s[i + 3 + size];
    }
    out.push({ kind, rgb: s[i + 1], layer: preview.layers[s[i + 2]], numbers: [...s.subarray(i + 3, i + 3 + size)] });
    i += 3 + size;
  }
  return out;
}
const near = (actual, expected, message) => {
  assert.equal(actual.length, expected.length, message);
  actual.forEach((n, k) => assert.ok(Math.abs(n - expected[k]) < 1e-9, `${message}: ${actual} is not ${expected}`));
};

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

test('colours: the entity\'s, its layer\'s, true colours; layers off or frozen, paper space and unused blocks left out', () => {
  const preview = previewOf(bytes(drawingOf({
    layers: [[0, 'LAYER'], [2, 'WALLS'], [62, '3'], [70, '0'], [0, 'LAYER'], [2, 'OFF'], [62, '-5'],
      [0, 'LAYER'], [2, 'FROZEN'], [62, '1'], [70, '1'], [0, 'LAYER'], [2, 'TRUE'], [62, '1'], [420, '1193046']],
    blocks: [[0, 'BLOCK'], [2, 'UNUSED'], [10, '0'], [20, '0'], [0, 'LINE'], [10, '9'], [20, '9'], [11, '9'], [21, '9'], [0, 'ENDBLK']],
    entities: [
      [0, 'LINE'], [8, 'WALLS'], [10, '0'], [20, '0'], [11, '10'], [21, '5'],
      [0, 'LINE'], [8, 'WALLS'], [62, '1'], [10, '0'], [20, '0'], [11, '1'], [21, '0'],
      [0, 'LINE'], [8, 'TRUE'], [10, '0'], [20, '0'], [11, '1'], [21, '0'],
      [0, 'LINE'], [8, 'WALLS'], [62, '5'], [420, '16711935'], [10, '0'], [20, '0'], [11, '1'], [21, '0'],
      [0, 'LINE'], [62, '0'], [10, '0'], [20, '0'], [11, '1'], [21, '0'],
      [0, 'CIRCLE'], [8, 'OFF'], [10, '1'], [20, '2'], [40, '3'],
      [0, 'CIRCLE'], [8, 'FROZEN'], [10, '1'], [20, '2'], [40, '3'],
      [0, 'LINE'], [67, '1'], [10, '100'], [20, '100'], [11, '200'], [21, '200'],
    ],
  })));
  assert.deepEqual(shapesOf(preview).map(({ rgb, layer }) => [rgb, layer]), [
    [aciRgb(3), 'WALLS'],   // BYLAYER
    [aciRgb(1), 'WALLS'],   // its own index
    [0x123456, 'TRUE'],     // its layer's true colour
    [0xff00ff, 'WALLS'],    // its own true colour over its index
    [0xffffff, '0'],        // BYBLOCK in model space: colour 7
  ]);
  assert.equal(preview.count, 5);
  assert.deepEqual({ ...preview.kinds }, { LINE: 5 });
  assert.deepEqual({ ...preview.extents }, { minX: 0, minY: 0, maxX: 10, maxY: 5 });
});

test('blocks: placed, scaled, rotated, mirrored, nested, in rows and columns, with attributes', () => {
  const line = [[0, 'LINE'], [8, '0'], [62, '0'], [10, '1'], [20, '1'], [11, '2'], [21, '1']];
  const preview = previewOf(bytes(drawingOf({
    layers: [[0, 'LAYER'], [2, 'PARTS'], [62, '4']],
    blocks: [
      [0, 'BLOCK'], [2, 'STICK'], [10, '1'], [20, '1'], ...line,
      [0, 'ATTDEF'], [2, 'TAG'], [10, '0'], [20, '0'], [40, '1'], [0, 'ENDBLK'],
      [0, 'BLOCK'], [2, 'PAIR'], [10, '0'], [20, '0'],
      [0, 'INSERT'], [2, 'STICK'], [10, '0'], [20, '0'], [62, '2'],
      [0, 'INSERT'], [2, 'STICK'], [10, '0'], [20, '3'], [62, '0'], [0, 'ENDBLK'],
    ],
    entities: [
      [0, 'INSERT'], [8, 'PARTS'], [2, 'STICK'], [10, '10'], [20, '10'], [41, '2'], [42, '2'], [50, '90'],
      [0, 'INSERT'], [2, 'STICK'], [10, '0'], [20, '0'], [41, '-1'],
      [0, 'INSERT'], [8, 'PARTS'], [62, '6'], [2, 'PAIR'], [10, '100'], [20, '0'],
      [0, 'INSERT'], [2, 'STICK'], [66, '1'], [10, '0'], [20, '50'], [70, '2'], [71, '3'], [44, '5'], [45, '7'],
      [0, 'ATTRIB'], [10, '3'], [20, '4'], [40, '2'], [1, 'Seen'], [2, 'TAG'], [70, '0'],
      [0, 'ATTRIB'], [10, '3'], [20, '4'], [40, '2'], [1, 'Hidden'], [2, 'TAG'], [70, '1'],
      [0, 'SEQEND'],
    ],
  })));
  const shapes = shapesOf(preview);
  const lines = shapes.filter((s) => s.kind === 'path').map((s) => [s.layer, s.rgb, s.numbers.slice(4)]);
  const expected = [
    ['PARTS', aciRgb(4), [10, 10, 10, 12]],      // scaled 2, turned a quarter, layer 0 and BYBLOCK take the reference's
    ['0', 0xffffff, [0, 0, -1, 0]],              // mirrored in x
    ['PARTS', aciRgb(2), [100, 0, 101, 0]],      // nested: the inner reference's own colour
    ['PARTS', aciRgb(6), [100, 3, 101, 3]],      // nested BYBLOCK: the outer reference's colour
  ];
  for (let row = 0; row < 3; ++row) for (let column = 0; column < 2; ++column) expected.push(['0', 0xffffff, [5 * column, 50 + 7 * row, 5 * column + 1, 50 + 7 * row]]);
  assert.equal(lines.length, expected.length);
  lines.forEach(([layer, rgb, numbers], k) => {
    assert.equal(layer, expected[k][0], `line ${k}`);
    assert.equal(rgb, expected[k][1], `line ${k}`);
    near(numbers, expected[k][2], `line ${k}`);
  });
  // The visible attribute is drawn where it stands; the block's ATTDEF is not.
  const texts = shapes.filter((s) => s.kind === 'text');
  assert.deepEqual(texts.map((s) => preview.texts[s.numbers[8]]), ['Seen']);
  near(texts[0].numbers.slice(0, 6), [3, 4, 2, 0, 0, 2], 'attribute');
  assert.deepEqual({ ...preview.kinds }, { LINE: 10, ATTRIB: 1 });
});

test('curves: bulges, arcs and circles through a block, ellipses, splines, hatches and solids', () => {
  const preview = previewOf(bytes(drawingOf({
    blocks: [[0, 'BLOCK'], [2, 'RING'], [10, '0'], [20, '0'], [0, 'CIRCLE'], [10, '0'], [20, '0'], [40, '1'], [0, 'ENDBLK']],
    entities: [
      [0, 'LWPOLYLINE'], [90, '2'], [70, '0'], [43, '0.5'], [10, '0'], [20, '0'], [42, '1'], [10, '2'], [20, '0'],
      [0, 'INSERT'], [2, 'RING'], [10, '5'], [20, '5'], [41, '3'], [42, '1'],
      [0, 'ARC'], [10, '0'], [20, '0'], [40, '2'], [50, '270'], [51, '90'], [230, '-1'],
      [0, 'ELLIPSE'], [10, '1'], [20, '1'], [11, '4'], [21, '0'], [40, '0.5'], [41, '0'], [42, '3.141592653589793'],
      [0, 'SPLINE'], [70, '8'], [71, '2'], [72, '6'], [73, '3'], [40, '0'], [40, '0'], [40, '0'], [40, '1'], [40, '1'], [40, '1'],
      [10, '0'], [20, '0'], [10, '1'], [20, '2'], [10, '2'], [20, '0'],
      [0, 'HATCH'], [2, 'SOLID'], [70, '1'], [71, '0'], [91, '1'], [92, '2'], [72, '0'], [73, '1'], [93, '3'],
      [10, '0'], [20, '0'], [10, '4'], [20, '0'], [10, '0'], [20, '4'], [97, '0'], [75, '0'], [76, '1'], [98, '1'], [10, '1'], [20, '1'],
      [0, 'SOLID'], [10, '0'], [20, '0'], [11, '1'], [21, '0'], [12, '0'], [22, '1'], [13, '1'], [23, '1'],
      [0, 'HATCH'], [2, 'ANSI31'], [70, '0'], [71, '0'], [91, '1'], [92, '1'], [93, '2'],
      [72, '1'], [10, '0'], [20, '0'], [11, '2'], [21, '0'],
      [72, '2'], [10, '1'], [20, '0'], [40, '1'], [50, '0'], [51, '180'], [73, '1'],
      [97, '0'], [75, '0'], [76, '1'], [52, '45'], [41, '1'], [77, '0'], [78, '1'], [53, '45'], [43, '0'], [44, '0'], [45, '-1'], [46, '1'], [79, '0'],
    ],
  })));
  const [bulge, ring, arc, ellipse, spline, hatch, solid, pattern] = shapesOf(preview);
  // A bulge of 1 is a half circle, here through (1, -1); the width is kept.
  const points = bulge.numbers.slice(4);
  near(bulge.numbers.slice(0, 2), [0, 0.5], 'flags, width');
  near([points[0], points[1], points[points.length - 2], points[points.length - 1]], [0, 0, 2, 0], 'ends');
  assert.ok(points.some((n, k) => k % 2 === 0 && Math.abs(n - 1) < 1e-9 && Math.abs(points[k + 1] + 1) < 1e-9), 'through (1, -1)');
  // A circle stretched 3 to 1 by its block reference: an ellipse of those axes.
  near(ring.numbers, [5, 5, 3, 0, 0, 1, 0, 2 * Math.PI], 'ring');
  // An arc seen from below: its x axis reversed.
  near(arc.numbers.slice(0, 6), [0, 0, -2, 0, 0, 2], 'arc');
  near(ellipse.numbers, [1, 1, 4, 0, 0, 2, 0, Math.PI], 'ellipse');
  const curve = spline.numbers.slice(4);
  near([curve[0], curve[1], curve[curve.length - 2], curve[curve.length - 1]], [0, 0, 2, 0], 'spline ends');
  assert.ok(curve.length > 12 && curve.some((n, k) => k % 2 === 1 && Math.abs(n - 1) < 1e-9), 'the spline rises to 1 at its middle');
  near(hatch.numbers, [3, 0, 1, 3, 0, 0, 4, 0, 0, 4], 'solid hatch: closed, filled, its boundary (not its seed point)');
  near(solid.numbers, [3, 0, 1, 4, 0, 0, 1, 0, 1, 1, 0, 1], 'solid: corners 1, 2, 4, 3');
  // A pattern's hatch of edges, a line and a half circle above it: closed and shaded.
  const edges = pattern.numbers.slice(4);
  near(pattern.numbers.slice(0, 4), [5, 0, 1, edges.length / 2], 'pattern hatch: closed, shaded, one loop');
  near(edges.slice(0, 4), [0, 0, 2, 0], 'its line');
  near(edges.slice(-2).map((n) => Math.round(n * 1e9) / 1e9), [0, 0], 'its arc ends where the line began');
  assert.ok(edges.some((n, k) => k % 2 === 0 && Math.abs(n - 1) < 1e-9 && Math.abs(edges[k + 1] - 1) < 1e-9), 'through (1, 1)');
  assert.equal(preview.count, 8);
});

test('texts: plain words, height, turn, alignment; MTEXT codes reduced to lines', () => {
  const cases = [
    ['\\A1;\\fArial|b1;Two\\Plines', 'Two\nlines'],
    ['{\\C1;red} and {\\H2.5x;big}', 'red and big'],
    ['\\LUnder\\l, \\Oover\\o \\Kout\\k', 'Under, over out'],
    ['a\\~b \\\\ \\{braces\\}', 'a b \\ {braces}'],
    ['\\S1/2; and \\S3^4;', '1/2 and 3/4'],
    ['\\U+00B0 and %%d', '° and °'],
    ['line^Jnext', 'line\nnext'],
  ];
  for (const [raw, plain] of cases) assert.equal(plainMtext(raw), plain, raw);
  assert.equal(plainText('%%c12 %%p0.1 %%uunder%%u 100%%%'), '⌀12 ±0.1 under 100%');

  const preview = previewOf(bytes(drawingOf({
    entities: [
      [0, 'TEXT'], [10, '1'], [20, '2'], [40, '3'], [50, '90'], [1, 'Turned'],
      [0, 'TEXT'], [10, '0'], [20, '0'], [11, '10'], [21, '5'], [40, '2'], [41, '0.5'], [72, '2'], [73, '3'], [1, 'Right top'],
      [0, 'MTEXT'], [10, '4'], [20, '4'], [40, '1'], [71, '5'], [3, 'First\\P{\\fSans|b0;Sec'], [1, 'ond}'],
      [0, 'TEXT'], [10, '0'], [20, '0'], [40, '1'], [1, '<img src=x onerror=alert(1)>\u00e9'],
      [0, 'MTEXT'], [10, '0'], [20, '0'], [40, '2'], [41, '15'], [1, 'one two three four\\Pfive'],
    ],
  })));
  const texts = shapesOf(preview).map((s) => [preview.texts[s.numbers[8]], s.numbers.slice(0, 8)]);
  assert.equal(texts[0][0], 'Turned');
  near(texts[0][1], [1, 2, 0, 3, -3, 0, 0, 0], 'turned a quarter');
  assert.equal(texts[1][0], 'Right top');
  near(texts[1][1], [10, 5, 1, 0, 0, 2, 2, 3], 'at its second point, narrowed, right and top');
  assert.equal(texts[2][0], 'First\nSecond');
  near(texts[2][1], [4, 4, 1, 0, 0, 1, 1, 2], 'middle centre');
  assert.equal(texts[3][0], '<img src=x onerror=alert(1)>é');
  // A box 15 wide holds ten characters 2 high: its words wrap, its own break kept.
  assert.equal(texts[4][0], 'one two\nthree four\nfive');
});

test('the preview is the same whatever the chunks the drawing arrives in', () => {
  const text = readFileSync(join(process.env.DXF_SOURCE_DIR, 'samples', 'floor_plan.dxf'));
  const whole = previewOf(new Uint8Array(text));
  assert.ok(whole.count > 0);
  for (const size of [1, 2, 7, 4096]) {
    const preview = startPreview();
    for (let at = 0; at < text.length; at += size) preview.add(new Uint8Array(text.subarray(at, at + size)));
    const chunked = preview.finish();
    assert.deepEqual([...chunked.shapes], [...whole.shapes], `chunks of ${size}`);
    assert.deepEqual([...chunked.texts], [...whole.texts]);
    assert.equal(chunked.count, whole.count);
  }
});

test('the limits hold the preview\'s memory and say what was left out', () => {
  const entities = [];
  for (let k = 0; k < 10; ++k) entities.push([0, 'LINE'], [10, String(k)], [20, '0'], [11, String(k)], [21, '1']);
  entities.push([0, 'TEXT'], [10, '0'], [20, '0'], [40, '1'], [1, 'x'.repeat(50)]);
  const drawing = bytes(drawingOf({ entities }));
  const cases = [
    [{}, { drawn: 11, leftOut: 0, truncated: false }],
    [{ shapes: 4 }, { drawn: 4, leftOut: 7, truncated: true }],
    [{ numbers: 3 * (3 + 3 + 1 + 4) }, { drawn: 3, leftOut: 8, truncated: true }],
    [{ textCharacters: 10 }, { drawn: 10, leftOut: 1, truncated: true }],
  ];
  for (const [limits, expected] of cases) {
    const preview = previewOf(drawing, limits);
    assert.deepEqual({ drawn: preview.drawn, leftOut: preview.leftOut, truncated: preview.truncated }, expected, JSON.stringify(limits));
    assert.equal(preview.count, 11);
    assert.ok(preview.shapes.length <= (limits.numbers ?? Infinity));
  }
  // A block that holds itself, and a MINSERT too large to visit, end.
  const loop = bytes(drawingOf({
    blocks: [[0, 'BLOCK'], [2, 'SELF'], [10, '0'], [20, '0'], [0, 'LINE'], [10, '0'], [20, '0'], [11, '1'], [21, '0'],
      [0, 'INSERT'], [2, 'SELF'], [10, '1'], [20, '0'], [0, 'ENDBLK']],
    entities: [[0, 'INSERT'], [2, 'SELF'], [10, '0'], [20, '0'], [0, 'INSERT'], [2, 'SELF'], [70, '30000'], [71, '30000'], [44, '1'], [45, '1']],
  }));
  const ended = previewOf(loop, { visits: 100000 });
  assert.equal(ended.truncated, true);
  assert.ok(ended.count > 0 && ended.count <= 100000);
});

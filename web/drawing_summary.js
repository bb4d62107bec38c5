// What the page shows of a converted drawing, read from its ASCII side: the release and form its
// opening names, and the shapes of its model space for the preview. A plain script, for the
// page's worker.

const RELEASE_NAMES = {
  AC1009: 'R11/R12', AC1010: 'R11/R12', AC1011: 'R11/R12', AC1012: 'R13', AC1014: 'R14',
  AC1015: 'R2000', AC1018: 'R2004', AC1021: 'R2007', AC1024: 'R2010', AC1027: 'R2013', AC1032: 'R2018',
};

// The preview holds at most this many shapes, so that its memory stays small on any drawing.
const PREVIEW_SHAPES_MAX = 250000;

// Shape kinds in the preview's flat list: [kind, colour, ...numbers].
const SHAPE = { line: 1, circle: 2, arc: 3, polyline: 4, point: 5, text: 6 };

// The groups of an ASCII drawing in order: { code, value } with the value line's text as bytes
// are kept (latin1), without its carriage return.
function* asciiGroups(bytes) {
  let at = 0;
  const lineAt = () => {
    if (at >= bytes.length) return null;
    let end = bytes.indexOf(10, at);
    if (end < 0) end = bytes.length;
    let stop = end;
    if (stop > at && bytes[stop - 1] === 13) --stop;
    let text = '';
    for (let i = at; i < stop; i += 4096) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, Math.min(stop, i + 4096)));
    }
    at = end + 1;
    return text;
  };
  for (;;) {
    const codeLine = lineAt();
    const value = lineAt();
    if (codeLine === null || value === null) return;
    const code = Number.parseInt(codeLine.trim(), 10);
    if (Number.isNaN(code)) return;
    yield { code, value };
  }
}

// The release and form the drawing's opening names: 0 SECTION, 2 HEADER, 9 $ACADVER, 1 ACnnnn
// after any 999 comments.
function releaseOf(bytes) {
  const expected = [[0, 'SECTION'], [2, 'HEADER'], [9, '$ACADVER']];
  let matched = 0;
  let seen = 0;
  for (const { code, value } of asciiGroups(bytes.subarray(0, 4096))) {
    if (++seen > 16) break;
    if (code === 999 && matched === 0) continue;
    if (matched < 3) {
      if (code !== expected[matched][0] || value.trim() !== expected[matched][1]) break;
      ++matched;
      continue;
    }
    const version = value.trim();
    if (code !== 1 || !/^AC\d{4}$/.test(version) || version < 'AC1009') break;
    const release = RELEASE_NAMES[version] ?? 'a later release';
    const form = version <= 'AC1011' ? '1-byte group codes' : '2-byte group codes';
    return { version, release, form };
  }
  return { version: '', release: 'Release 10', form: 'release 10 groups' };
}

// The model space's shapes in the ENTITIES section, each in its colour (an ACI number, a layer's
// where it is BYLAYER), and their extents.
function previewOf(bytes) {
  const layerColours = new Map();
  const shapes = [];
  let count = 0;
  let truncated = false;
  let section = '';
  let entity = null;
  let polyline = null;  // a POLYLINE gathering its VERTEX entities
  let layerRecord = null;
  let expectSectionName = false;

  const colourOf = (e) => {
    const colour = e.colour ?? 256;
    if (colour === 256) return Math.abs(layerColours.get(e.layer) ?? 7) || 7;
    return colour === 0 ? 7 : Math.abs(colour);
  };
  const add = (kind, e, numbers) => {
    if (count >= PREVIEW_SHAPES_MAX) { truncated = true; return; }
    if (numbers.some((n) => !Number.isFinite(n))) return;
    shapes.push(kind, colourOf(e));
    for (const number of numbers) shapes.push(number);
    ++count;
  };
  const finishEntity = (e) => {
    if (e === null || e.paper) return;
    const n = e.numbers;
    const get = (code, fallback = 0) => (n.has(code) ? n.get(code) : fallback);
    switch (e.type) {
      case 'LINE': add(SHAPE.line, e, [get(10), get(20), get(11), get(21)]); break;
      case 'CIRCLE': add(SHAPE.circle, e, [get(10), get(20), get(40)]); break;
      case 'ARC': add(SHAPE.arc, e, [get(10), get(20), get(40), get(50), get(51)]); break;
      case 'POINT': add(SHAPE.point, e, [get(10), get(20)]); break;
      case 'TEXT': case 'MTEXT': case 'ATTRIB': case 'ATTDEF': add(SHAPE.text, e, [get(10), get(20)]); break;
      case 'SOLID': case 'TRACE':
        add(SHAPE.polyline, e, [4, 1, get(10), get(20), get(11), get(21), get(13), get(23), get(12), get(22)]);
        break;
      case 'LWPOLYLINE':
        if (e.points.length >= 2) add(SHAPE.polyline, e, [e.points.length / 2, get(70) & 1, ...e.points]);
        break;
      default: break;
    }
  };

  for (const { code, value } of asciiGroups(bytes)) {
    if (truncated) break;  // the preview is full: the rest of the drawing need not be read
    if (code === 0) {
      const type = value.trim();
      if (layerRecord !== null) { layerColours.set(layerRecord.name, layerRecord.colour); layerRecord = null; }
      if (entity !== null && entity.type === 'VERTEX' && polyline !== null) {
        polyline.points.push(entity.numbers.get(10) ?? 0, entity.numbers.get(20) ?? 0);
      } else if (entity !== null && entity.type === 'POLYLINE') {
        polyline = entity;
      } else {
        finishEntity(entity);
      }
      entity = null;
      if (type === 'SEQEND' && polyline !== null) {
        if (!polyline.paper && polyline.points.length >= 4) {
          add(SHAPE.polyline, polyline, [polyline.points.length / 2, (polyline.numbers.get(70) ?? 0) & 1, ...polyline.points]);
        }
        polyline = null;
      } else if (type === 'SECTION') {
        expectSectionName = true;
      } else if (type === 'ENDSEC') {
        section = '';
      } else if (type === 'EOF') {
        break;
      } else if (section === 'ENTITIES') {
        entity = { type, layer: '0', colour: undefined, paper: false, numbers: new Map(), points: [] };
      } else if (section === 'TABLES' && type === 'LAYER') {
        layerRecord = { name: '', colour: 7 };
      }
      continue;
    }
    if (expectSectionName && code === 2) {
      section = value.trim();
      expectSectionName = false;
      continue;
    }
    if (layerRecord !== null) {
      if (code === 2) layerRecord.name = value.trim();
      if (code === 62) layerRecord.colour = Number.parseInt(value, 10);
      continue;
    }
    if (entity === null) continue;
    if (code === 8) entity.layer = value.trim();
    else if (code === 62) entity.colour = Number.parseInt(value, 10);
    else if (code === 67) entity.paper = Number.parseInt(value, 10) === 1;
    else if (entity.type === 'LWPOLYLINE' && (code === 10 || code === 20)) entity.points.push(Number.parseFloat(value));
    else if ((code >= 10 && code <= 51) || code === 70) entity.numbers.set(code, Number.parseFloat(value));
  }
  finishEntity(entity);
  return { shapes: new Float64Array(shapes), count, truncated };
}

// What the page shows of a converted drawing, read from its ASCII side: the release and form its
// opening names, and the shapes of its model space for the preview. A plain script, for the
// page's worker.

const RELEASE_NAMES = {
  AC1009: 'R11/R12', AC1010: 'R11/R12', AC1011: 'R11/R12', AC1012: 'R13', AC1014: 'R14',
  AC1015: 'R2000', AC1018: 'R2004', AC1021: 'R2007', AC1024: 'R2010', AC1027: 'R2013', AC1032: 'R2018',
};

// The preview holds at most this many shapes, so that its memory stays small on any drawing.
const PREVIEW_SHAPES_MAX = 250000;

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

// The shape each entity of the model space is drawn as (the kinds and their numbers of
// web/shape_kinds.js), from its numbers: `get(code)` is the entity's number of that code, 0 where
// it has none. null when the entity gives no shape.
const textAt = (e, get) => [SHAPE.text, [get(10), get(20)]];
// A SOLID's or TRACE's corners, drawn in the order 1, 2, 4, 3 around its outline.
const cornersOutline = (e, get) => [SHAPE.polyline, [4, 1, get(10), get(20), get(11), get(21), get(13), get(23), get(12), get(22)]];
const ENTITY_SHAPES = new Map([
  ['LINE', (e, get) => [SHAPE.line, [get(10), get(20), get(11), get(21)]]],
  ['CIRCLE', (e, get) => [SHAPE.circle, [get(10), get(20), get(40)]]],
  ['ARC', (e, get) => [SHAPE.arc, [get(10), get(20), get(40), get(50), get(51)]]],
  ['POINT', (e, get) => [SHAPE.point, [get(10), get(20)]]],
  ['TEXT', textAt], ['MTEXT', textAt], ['ATTRIB', textAt], ['ATTDEF', textAt],
  ['SOLID', cornersOutline], ['TRACE', cornersOutline],
  ['LWPOLYLINE', (e, get) => (e.points.length >= 2 ? [SHAPE.polyline, [e.points.length / 2, get(70) & 1, ...e.points]] : null)],
]);

// A shape's colour: the entity's own, its layer's where it is BYLAYER (256, or none), 7 for
// BYBLOCK (0); a layer that is off (a negative colour) still lends its colour.
function colourOf(preview, e) {
  const colour = e.colour ?? 256;
  if (colour === 256) return Math.abs(preview.layerColours.get(e.layer) ?? 7) || 7;
  return colour === 0 ? 7 : Math.abs(colour);
}

// Adds one shape of entity `e`, unless the preview is full (then it is marked truncated) or a
// number is not finite.
function addShape(preview, kind, e, numbers) {
  if (preview.count >= PREVIEW_SHAPES_MAX) { preview.truncated = true; return; }
  if (numbers.some((n) => !Number.isFinite(n))) return;
  preview.shapes.push(kind, colourOf(preview, e));
  for (const number of numbers) preview.shapes.push(number);
  ++preview.count;
}

// A finished entity of the model space (none, or one of paper space, adds nothing).
function addEntity(preview, e) {
  if (e === null || e.paper) return;
  const shapeOf = ENTITY_SHAPES.get(e.type);
  if (shapeOf === undefined) return;
  const n = e.numbers;
  const shape = shapeOf(e, (code) => (n.has(code) ? n.get(code) : 0));
  if (shape !== null) addShape(preview, shape[0], e, shape[1]);
}

// A POLYLINE at its SEQEND, with the points of its VERTEX entities.
function addPolyline(preview, polyline) {
  if (polyline.paper || polyline.points.length < 4) return;
  addShape(preview, SHAPE.polyline, polyline, [polyline.points.length / 2, (polyline.numbers.get(70) ?? 0) & 1, ...polyline.points]);
}

// A group 0 ends the record before it (a layer, an entity, a VERTEX of the open POLYLINE) and
// begins the next, of type `type`. false at the EOF, where the drawing ends.
function nextRecord(reading, preview, type) {
  const { entity } = reading;
  if (reading.layerRecord !== null) {
    preview.layerColours.set(reading.layerRecord.name, reading.layerRecord.colour);
    reading.layerRecord = null;
  }
  if (entity !== null && entity.type === 'VERTEX' && reading.polyline !== null) {
    reading.polyline.points.push(entity.numbers.get(10) ?? 0, entity.numbers.get(20) ?? 0);
  } else if (entity !== null && entity.type === 'POLYLINE') {
    reading.polyline = entity;
  } else {
    addEntity(preview, entity);
  }
  reading.entity = null;
  if (type === 'SEQEND' && reading.polyline !== null) {
    addPolyline(preview, reading.polyline);
    reading.polyline = null;
  } else if (type === 'SECTION') {
    reading.expectSectionName = true;
  } else if (type === 'ENDSEC') {
    reading.section = '';
  } else if (type === 'EOF') {
    return false;
  } else if (reading.section === 'ENTITIES') {
    reading.entity = { type, layer: '0', colour: undefined, paper: false, numbers: new Map(), points: [] };
  } else if (reading.section === 'TABLES' && type === 'LAYER') {
    reading.layerRecord = { name: '', colour: 7 };
  }
  return true;
}

// One group of an entity: its layer, colour, space, an LWPOLYLINE's points, the numbers its
// shape is made of.
function readEntityGroup(entity, code, value) {
  if (code === 8) entity.layer = value.trim();
  else if (code === 62) entity.colour = Number.parseInt(value, 10);
  else if (code === 67) entity.paper = Number.parseInt(value, 10) === 1;
  else if (entity.type === 'LWPOLYLINE' && (code === 10 || code === 20)) entity.points.push(Number.parseFloat(value));
  else if ((code >= 10 && code <= 51) || code === 70) entity.numbers.set(code, Number.parseFloat(value));
}

// A group other than 0: a section's name, a layer's name or colour, or an entity's group.
function readGroup(reading, code, value) {
  if (reading.expectSectionName && code === 2) {
    reading.section = value.trim();
    reading.expectSectionName = false;
  } else if (reading.layerRecord !== null) {
    if (code === 2) reading.layerRecord.name = value.trim();
    if (code === 62) reading.layerRecord.colour = Number.parseInt(value, 10);
  } else if (reading.entity !== null) {
    readEntityGroup(reading.entity, code, value);
  }
}

// The model space's shapes in the ENTITIES section, each in its colour (an ACI number, a layer's
// where it is BYLAYER).
function previewOf(bytes) {
  const preview = { shapes: [], count: 0, truncated: false, layerColours: new Map() };
  const reading = { section: '', expectSectionName: false, entity: null, polyline: null, layerRecord: null };
  for (const { code, value } of asciiGroups(bytes)) {
    if (preview.truncated) break;  // the preview is full: the rest of the drawing need not be read
    if (code !== 0) readGroup(reading, code, value);
    else if (!nextRecord(reading, preview, value.trim())) break;
  }
  addEntity(preview, reading.entity);
  return { shapes: new Float64Array(preview.shapes), count: preview.count, truncated: preview.truncated };
}

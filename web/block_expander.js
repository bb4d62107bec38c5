// The preview's shapes of a drawing's entities: each primitive of web/entity_geometry.js placed
// by the blocks it stands in (nested inserts, their rows and columns, attributes), in its colour
// (its own, its layer's, its block reference's) and on its layer (an entity on layer 0 of a block
// takes its reference's), left out where its layer is off or frozen. The list is held to the
// preview's limits: what does not fit is counted, not kept. A plain script, of the page's
// worker, after colour_table.js, shape_kinds.js and entity_geometry.js.

// Blocks nested deeper than this are not followed (a block that holds itself ends here).
const NESTING_MAX = 24;

function startShapeList(limits) {
  return {
    limits, numbers: new Float64Array(1024), length: 0, count: 0, drawn: 0, leftOut: 0, visits: 0,
    texts: [], textCharacters: 0, layerNames: [], layerIndex: new Map(), kinds: {},
    box: { minX: Infinity, minY: Infinity, maxX: -Infinity, maxY: -Infinity },
  };
}

function extendBox(box, x, y) {
  if (x < box.minX) box.minX = x;
  if (x > box.maxX) box.maxX = x;
  if (y < box.minY) box.minY = y;
  if (y > box.maxY) box.maxY = y;
}

function layerIndexOf(list, name) {
  let index = list.layerIndex.get(name);
  if (index === undefined) {
    index = list.layerNames.length;
    list.layerNames.push(name);
    list.layerIndex.set(name, index);
  }
  return index;
}

// The numbers of a placed primitive, and the points its extents are taken from.
function ellipseNumbers(p, m, box) {
  const c = applyPoint(m, ...p.c); const u = applyVector(m, ...p.u); const v = applyVector(m, ...p.v);
  // Its ends, and where x and y are greatest and least between them.
  const at = (t) => extendBox(box, c[0] + u[0] * Math.cos(t) + v[0] * Math.sin(t), c[1] + u[1] * Math.cos(t) + v[1] * Math.sin(t));
  at(p.t0);
  at(p.t1);
  for (const extreme of [Math.atan2(v[0], u[0]), Math.atan2(v[1], u[1])]) {
    for (let k = -2; k <= 3; ++k) {
      const t = extreme + k * Math.PI;
      if (t > p.t0 && t < p.t1) at(t);
    }
  }
  return [...c, ...u, ...v, p.t0, p.t1];
}
function pathNumbers(p, m, box) {
  const out = [(p.closed ? 1 : 0) | (p.filled ? 2 : 0) | (p.shaded ? 4 : 0), p.width * Math.sqrt(Math.abs(m[0] * m[3] - m[1] * m[2])), p.loops.length];
  for (const loop of p.loops) {
    out.push(loop.length / 2);
    for (let k = 0; k + 1 < loop.length; k += 2) {
      const [x, y] = applyPoint(m, loop[k], loop[k + 1]);
      extendBox(box, x, y);
      out.push(x, y);
    }
  }
  return out;
}
function textNumbers(p, m, box, textIndex) {
  const [x, y] = applyPoint(m, p.x, p.y); const u = applyVector(m, ...p.u); const v = applyVector(m, ...p.v);
  const lines = p.text.split('\n');
  const width = TEXT_CHARACTER_WIDTH * Math.max(...lines.map((line) => line.length));
  const left = p.halign === 0 ? 0 : p.halign === 1 ? -width / 2 : -width;
  const first = textFirstBaseline(p.valign, lines.length);
  const top = first + 1;
  const bottom = first - (lines.length - 1) * TEXT_LINE_SPACING;
  for (const [a, b] of [[left, top], [left + width, top], [left, bottom], [left + width, bottom]]) {
    extendBox(box, x + u[0] * a + v[0] * b, y + u[1] * a + v[1] * b);
  }
  return [x, y, ...u, ...v, p.halign, p.valign, textIndex];
}

// Keeps one shape when it fits the limits, else counts it as left out.
function keepShape(list, kind, rgb, layer, numbers) {
  const { limits } = list;
  let finite = true;
  for (let k = 0; k < numbers.length && finite; ++k) finite = Number.isFinite(numbers[k]);
  if (list.drawn >= limits.shapes || list.length + 3 + numbers.length > limits.numbers || !finite) {
    ++list.leftOut;
    return;
  }
  const needed = list.length + 3 + numbers.length;
  if (needed > list.numbers.length) {
    const grown = new Float64Array(Math.max(needed, Math.min(limits.numbers, list.numbers.length * 2)));
    grown.set(list.numbers.subarray(0, list.length));
    list.numbers = grown;
  }
  list.numbers[list.length++] = kind;
  list.numbers[list.length++] = rgb;
  list.numbers[list.length++] = layerIndexOf(list, layer);
  for (let k = 0; k < numbers.length; ++k) list.numbers[list.length++] = numbers[k];
  ++list.drawn;
}

function addPrimitive(list, p, m, rgb, layer) {
  ++list.count;
  list.kinds[p.type] = (list.kinds[p.type] ?? 0) + 1;
  // Once a shape did not fit, the preview holds the first shapes only: the rest are counted.
  if (list.full) { ++list.leftOut; return; }
  const box = { minX: Infinity, minY: Infinity, maxX: -Infinity, maxY: -Infinity };
  let kind; let numbers;
  if (p.kind === 'path') { kind = SHAPE.path; numbers = pathNumbers(p, m, box); }
  else if (p.kind === 'ellipse') { kind = SHAPE.ellipse; numbers = ellipseNumbers(p, m, box); }
  else if (p.kind === 'point') { kind = SHAPE.point; numbers = applyPoint(m, p.x, p.y); extendBox(box, ...numbers); }
  else {
    if (list.textCharacters + p.text.length > list.limits.textCharacters) { ++list.leftOut; list.full = true; return; }
    kind = SHAPE.text; numbers = textNumbers(p, m, box, list.texts.length);
  }
  const before = list.drawn;
  keepShape(list, kind, rgb, layer, numbers);
  if (list.drawn === before) { list.full = list.leftOut > 0; return; }
  if (kind === SHAPE.text) { list.texts.push(p.text); list.textCharacters += p.text.length; }
  if (box.maxX >= box.minX) { extendBox(list.box, box.minX, box.minY); extendBox(list.box, box.maxX, box.maxY); }
}

// The colour of a primitive: its true colour, else its index: BYBLOCK (0) its reference's, BYLAYER
// (256) its layer's.
function colourOf(p, layer, blockRgb) {
  if (p.rgb !== null) return p.rgb;
  if (p.colour === 0) return blockRgb;
  if (p.colour === 256) return layer?.rgb ?? aciRgb(Math.abs(layer?.colour ?? 7));
  return aciRgb(Math.abs(p.colour));
}

// Draws primitive `p` through matrix `m`, inside a reference whose layer and colour are
// `context`'s (at the top, none and colour 7); `drawing` holds the layers and blocks.
function placePrimitive(list, drawing, p, m, context) {
  if (++list.visits > list.limits.visits) { list.incomplete = true; return; }
  const layerName = p.layer === '0' && context.layer !== null ? context.layer : p.layer;
  const layer = drawing.layers.get(layerName);
  if (layer?.frozen) return;
  const rgb = colourOf(p, layer, context.rgb);
  if (p.kind !== 'insert') {
    if (!layer?.off) addPrimitive(list, p, m, rgb, layerName);
    return;
  }
  const inner = { layer: layerName, rgb, depth: context.depth + 1 };
  for (const attrib of p.attribs) placePrimitive(list, drawing, attrib, m, inner);
  const block = drawing.blocks.get(p.name);
  if (block === undefined || inner.depth > NESTING_MAX) return;
  const unbase = translation(-block.base[0], -block.base[1]);
  for (let row = 0; row < p.rows; ++row) {
    for (let column = 0; column < p.columns; ++column) {
      const dx = column * p.columnStep[0] + row * p.rowStep[0]; const dy = column * p.columnStep[1] + row * p.rowStep[1];
      const through = multiply(m, multiply(translation(dx, dy), multiply(p.place, unbase)));
      for (const item of block.items) placePrimitive(list, drawing, item, through, inner);
      if (list.incomplete) return;
    }
  }
}

// The entity types that are drawn, each as one shape.
const DRAWN_TYPES = new Set(['LINE', 'POINT', 'CIRCLE', 'ARC', 'ELLIPSE', 'LWPOLYLINE', 'POLYLINE', 'SPLINE', 'SOLID',
  'TRACE', '3DFACE', 'TEXT', 'ATTRIB', 'ATTDEF', 'MTEXT', 'HATCH', 'LEADER']);

// Counts an entity of model space that the full preview has no room for, without its geometry:
// what counts is its type and whether its layer is shown.
function countEntity(list, drawing, type, layerName, invisible) {
  const layer = drawing.layers.get(layerName);
  if (!DRAWN_TYPES.has(type) || invisible || layer?.off || layer?.frozen) return;
  ++list.count;
  ++list.leftOut;
  list.kinds[type] = (list.kinds[type] ?? 0) + 1;
}

function placeEntity(list, drawing, shapes) {
  for (const p of shapes) placePrimitive(list, drawing, p, IDENTITY, { layer: null, rgb: aciRgb(7), depth: 0 });
}

// What one entity of a drawing is drawn as, in the coordinates of the space or block it stands in:
// a list of primitives, each one of
//   { kind: 'path', loops: [[x, y, ...], ...], closed, filled, width, shaded }
//   { kind: 'ellipse', c: [x, y], u: [x, y], v: [x, y], t0, t1 }  c + u cos t + v sin t, t0 to t1
//   { kind: 'point', x, y }
//   { kind: 'text', x, y, u, v, halign, valign, text }  u along the baseline, v up, each as long as
//                                                       the text is high (u widened by its width)
//   { kind: 'insert', name, place, columns, rows, columnStep, rowStep, attribs }
//                       a block placed by matrix `place`, repeated in its rows and columns
// with the entity's `type`, `layer`, `colour` (ACI, 256 BYLAYER, 0 BYBLOCK) and `rgb` (its true
// colour or null). An entity is read from its groups: { type, codes, values } (the values as
// text). A plain script, of the page's worker, after mtext_plain.js and spline_points.js.

// Angles of arcs are cut into steps of at most this many radians.
const ARC_STEP = Math.PI / 24;

// Reading an entity's groups.
function numberAt(e, code, fallback = 0) {
  const at = e.codes.indexOf(code);
  if (at < 0) return fallback;
  const n = Number.parseFloat(e.values[at]);
  return Number.isFinite(n) ? n : fallback;
}
function textAt(e, code, fallback = '') {
  const at = e.codes.indexOf(code);
  return at < 0 ? fallback : e.values[at];
}
function pointAt(e, code) { return [numberAt(e, code), numberAt(e, code + 10)]; }

// 2D affine matrices [a, b, c, d, e, f]: (x, y) to (a x + c y + e, b x + d y + f).
const IDENTITY = [1, 0, 0, 1, 0, 0];
function multiply(m, n) {
  return [m[0] * n[0] + m[2] * n[1], m[1] * n[0] + m[3] * n[1], m[0] * n[2] + m[2] * n[3], m[1] * n[2] + m[3] * n[3],
    m[0] * n[4] + m[2] * n[5] + m[4], m[1] * n[4] + m[3] * n[5] + m[5]];
}
const applyPoint = (m, x, y) => [m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5]];
const applyVector = (m, x, y) => [m[0] * x + m[2] * y, m[1] * x + m[3] * y];
const translation = (x, y) => [1, 0, 0, 1, x, y];
const rotation = (radians) => [Math.cos(radians), Math.sin(radians), -Math.sin(radians), Math.cos(radians), 0, 0];
const scaling = (x, y) => [x, 0, 0, y, 0, 0];

// The entity's object coordinate system seen from above: the arbitrary axis rule for its
// extrusion (210, 220, 230), its x and y axes projected on the world's XY plane.
function ocsMatrix(e) {
  const n = [numberAt(e, 210), numberAt(e, 220), numberAt(e, 230, 1)];
  const length = Math.hypot(...n);
  if (!(length > 0) || (n[0] === 0 && n[1] === 0 && n[2] > 0)) return IDENTITY;
  const [nx, ny, nz] = n.map((c) => c / length);
  const cross = (a, b) => [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]];
  let ax = Math.abs(nx) < 1 / 64 && Math.abs(ny) < 1 / 64 ? cross([0, 1, 0], [nx, ny, nz]) : cross([0, 0, 1], [nx, ny, nz]);
  const axLength = Math.hypot(...ax);
  ax = ax.map((c) => c / axLength);
  const ay = cross([nx, ny, nz], ax);
  return [ax[0], ax[1], ay[0], ay[1], 0, 0];
}

// The points of an arc from p to q of the given bulge (the tangent of a quarter of its angle),
// without p, with q.
function bulgePoints(p, q, bulge, into) {
  if (!(Math.abs(bulge) > 1e-9)) { into.push(q[0], q[1]); return; }
  const dx = q[0] - p[0]; const dy = q[1] - p[1];
  const chord = Math.hypot(dx, dy);
  if (!(chord > 0)) { into.push(q[0], q[1]); return; }
  const offset = (1 - bulge * bulge) / (4 * bulge);
  const cx = (p[0] + q[0]) / 2 - dy * offset; const cy = (p[1] + q[1]) / 2 + dx * offset;
  const radius = Math.hypot(p[0] - cx, p[1] - cy);
  const start = Math.atan2(p[1] - cy, p[0] - cx);
  const sweep = 4 * Math.atan(bulge);
  const steps = Math.max(2, Math.ceil(Math.abs(sweep) / ARC_STEP));
  for (let k = 1; k < steps; ++k) {
    const t = start + sweep * k / steps;
    into.push(cx + radius * Math.cos(t), cy + radius * Math.sin(t));
  }
  into.push(q[0], q[1]);
}

// Vertices { x, y, bulge } as the points of one loop, each bulge an arc to the next vertex.
function vertexLoop(vertices, closed, m) {
  const points = [];
  if (vertices.length === 0) return points;
  points.push(vertices[0].x, vertices[0].y);
  const last = closed ? vertices.length : vertices.length - 1;
  for (let k = 0; k < last; ++k) {
    const from = vertices[k]; const to = vertices[(k + 1) % vertices.length];
    bulgePoints([from.x, from.y], [to.x, to.y], from.bulge, points);
  }
  // A closed loop's way back to its first point is the closing of its path.
  if (closed && points.length > 2) points.length -= 2;
  for (let k = 0; k < points.length; k += 2) [points[k], points[k + 1]] = applyPoint(m, points[k], points[k + 1]);
  return points;
}

const pathOf = (loops, closed, filled = false, width = 0) => ({ kind: 'path', loops, closed, filled, width });
function mapped(m, pairs) {
  const out = [];
  for (let k = 0; k < pairs.length; k += 2) out.push(...applyPoint(m, pairs[k], pairs[k + 1]));
  return out;
}

// LWPOLYLINE: each 10 begins a vertex, its 20, 40, 41 and 42 follow it.
function lwpolylineShapes(e) {
  const vertices = [];
  let width = numberAt(e, 43);
  for (let k = 0; k < e.codes.length; ++k) {
    const code = e.codes[k]; const value = Number.parseFloat(e.values[k]);
    if (code === 10) vertices.push({ x: value, y: 0, bulge: 0 });
    else if (vertices.length === 0) continue;
    else if (code === 20) vertices[vertices.length - 1].y = value;
    else if (code === 42) vertices[vertices.length - 1].bulge = value;
    else if (code === 40 || code === 41) width = Math.max(width, value || 0);
  }
  if (vertices.length < 1) return [];
  const closed = (numberAt(e, 70) & 1) === 1;
  return [pathOf([vertexLoop(vertices, closed, ocsMatrix(e))], closed, false, width)];
}

// POLYLINE with its VERTEX entities (e.vertices): a 2D or 3D polyline, a polygon mesh (its
// vertices in rows) or a polyface mesh (its faces' edges).
function polylineShapes(e) {
  const flags = numberAt(e, 70);
  const vertexFlags = (v) => numberAt(v, 70);
  if (flags & 64) {
    const positions = e.vertices.filter((v) => (vertexFlags(v) & 192) === 192).map((v) => pointAt(v, 10));
    const loops = [];
    for (const face of e.vertices.filter((v) => (vertexFlags(v) & 192) === 128)) {
      const loop = [];
      for (const code of [71, 72, 73, 74]) {
        const index = Math.abs(numberAt(face, code));
        if (index >= 1 && index <= positions.length) loop.push(...positions[index - 1]);
      }
      if (loop.length >= 4) loops.push(loop);
    }
    return loops.length ? [pathOf(loops, true)] : [];
  }
  // A spline-fit polyline is drawn by its fitted vertices, not the frame's.
  const drawn = e.vertices.filter((v) => (flags & 4) === 0 || (vertexFlags(v) & 16) === 0);
  const vertices = drawn.map((v) => ({ x: numberAt(v, 10), y: numberAt(v, 20), bulge: numberAt(v, 42) }));
  if (vertices.length < 1) return [];
  const closed = (flags & 1) === 1 && (flags & 16) === 0;
  const planar = (flags & (8 | 16)) === 0;
  let width = Math.max(numberAt(e, 40), numberAt(e, 41));
  for (const v of drawn) width = Math.max(width, numberAt(v, 40), numberAt(v, 41));
  return [pathOf([vertexLoop(vertices, closed, planar ? ocsMatrix(e) : IDENTITY)], closed, false, planar ? width : 0)];
}

function ellipseOf(m, centre, u, v, t0, t1) {
  while (t1 <= t0) t1 += 2 * Math.PI;
  return { kind: 'ellipse', c: applyPoint(m, ...centre), u: applyVector(m, ...u), v: applyVector(m, ...v), t0, t1 };
}

function arcShapes(e) {
  const r = numberAt(e, 40);
  const full = e.type === 'CIRCLE';
  const t0 = full ? 0 : numberAt(e, 50) * Math.PI / 180;
  const t1 = full ? 2 * Math.PI : numberAt(e, 51) * Math.PI / 180;
  return [ellipseOf(ocsMatrix(e), pointAt(e, 10), [r, 0], [0, r], t0, t1)];
}

function ellipseShapes(e) {
  const major = pointAt(e, 11);
  const ratio = numberAt(e, 40, 1);
  const up = numberAt(e, 230, 1) < 0 ? -1 : 1;
  return [ellipseOf(IDENTITY, pointAt(e, 10), major, [-major[1] * ratio * up, major[0] * ratio * up],
    numberAt(e, 41), numberAt(e, 42, 2 * Math.PI))];
}

// Every value of `code`, as numbers, in order.
function numbersOf(e, code) {
  const out = [];
  for (let k = 0; k < e.codes.length; ++k) if (e.codes[k] === code) out.push(Number.parseFloat(e.values[k]) || 0);
  return out;
}
function pairsOf(e, code) {
  const xs = numbersOf(e, code); const ys = numbersOf(e, code + 10);
  const out = [];
  for (let k = 0; k < Math.min(xs.length, ys.length); ++k) out.push(xs[k], ys[k]);
  return out;
}

function splineShapes(e) {
  const points = splinePoints(numberAt(e, 71, 3), numbersOf(e, 40), pairsOf(e, 10), numbersOf(e, 41), pairsOf(e, 11));
  if (points.length < 4) return [];
  return [pathOf([points], (numberAt(e, 70) & 1) === 1)];
}

// SOLID and TRACE: filled, corners in the order 1, 2, 4, 3; a 3DFACE: its outline 1, 2, 3, 4.
function cornerShapes(e) {
  const corners = [pointAt(e, 10), pointAt(e, 11), pointAt(e, 12), e.codes.includes(13) ? pointAt(e, 13) : pointAt(e, 12)];
  if (e.type === '3DFACE') return [pathOf([corners.flat()], true)];
  return [pathOf([mapped(ocsMatrix(e), [...corners[0], ...corners[1], ...corners[3], ...corners[2]])], true, true)];
}

// TEXT, ATTRIB and ATTDEF: where it stands (its second point when it is aligned other than left
// on the baseline), its height, width, rotation, mirroring and alignment.
const TEXT_HALIGN = [0, 1, 2, 0, 1, 0];  // left, centre, right, aligned, middle, fit
function textShapes(e, text) {
  const halignCode = numberAt(e, 72);
  const valignCode = numberAt(e, e.type === 'TEXT' ? 73 : 74);
  const aligned = halignCode === 3 || halignCode === 5;
  const anchored = !aligned && (halignCode !== 0 || valignCode !== 0) && e.codes.includes(11);
  const at = anchored ? pointAt(e, 11) : pointAt(e, 10);
  const height = numberAt(e, 40, 1);
  let angle = numberAt(e, 50) * Math.PI / 180;
  if (aligned && e.codes.includes(11)) {
    const end = pointAt(e, 11);
    if (end[0] !== at[0] || end[1] !== at[1]) angle = Math.atan2(end[1] - at[1], end[0] - at[0]);
  }
  const widen = numberAt(e, 41, 1) || 1;
  const generation = numberAt(e, 71);
  const m = multiply(ocsMatrix(e), rotation(angle));
  return [{ kind: 'text', x: 0, y: 0, ...placed(ocsMatrix(e), at), u: applyVector(m, height * widen * (generation & 2 ? -1 : 1), 0),
    v: applyVector(m, 0, height * (generation & 4 ? -1 : 1)), halign: TEXT_HALIGN[halignCode] ?? 0,
    valign: halignCode === 4 ? 2 : Math.min(3, Math.max(0, valignCode)), text }];
}
function placed(m, point) {
  const [x, y] = applyPoint(m, ...point);
  return { x, y };
}

// MTEXT: its parts (3, then 1) reduced to plain lines, placed by its attachment point.
function mtextShapes(e, decode) {
  let raw = '';
  for (let k = 0; k < e.codes.length; ++k) if (e.codes[k] === 3) raw += e.values[k];
  raw += textAt(e, 1);
  const height = numberAt(e, 40, 1);
  const attachment = Math.min(9, Math.max(1, numberAt(e, 71, 1)));
  let direction = [Math.cos(numberAt(e, 50) * Math.PI / 180), Math.sin(numberAt(e, 50) * Math.PI / 180)];
  if (e.codes.includes(11)) {
    const given = pointAt(e, 11);
    const length = Math.hypot(...given);
    if (length > 0) direction = [given[0] / length, given[1] / length];
  }
  const up = numberAt(e, 230, 1) < 0 ? -1 : 1;
  const u = [direction[0] * height, direction[1] * height];
  const width = numberAt(e, 41);
  const text = width > 0 && height > 0 ? wrappedLines(plainMtext(decode(raw)), width / height / TEXT_CHARACTER_WIDTH) : plainMtext(decode(raw));
  return [{ kind: 'text', ...placed(IDENTITY, pointAt(e, 10)), u, v: [-u[1] * up, u[0] * up],
    halign: (attachment - 1) % 3, valign: 3 - Math.floor((attachment - 1) / 3), text }];
}

// An MTEXT's lines broken between words where they run past its box (`columns` characters wide);
// a word longer than the box stands alone on its line.
function wrappedLines(text, columns) {
  return text.split('\n').map((line) => {
    const out = [];
    let current = '';
    for (const word of line.split(' ')) {
      if (current !== '' && current.length + 1 + word.length > columns) { out.push(current); current = word; }
      else current = current === '' ? word : `${current} ${word}`;
    }
    out.push(current);
    return out.join('\n');
  }).join('\n');
}

// HATCH: each boundary path, of polyline vertices or of edges (lines, arcs, ellipses, splines),
// one loop; filled when the hatch is solid, shaded (a light fill in its colour, where a CAD viewer
// draws the pattern's lines) when it is not. The groups after the last boundary (pattern, seeds)
// are not read.
function hatchShapes(e) {
  const loops = [];
  let k = e.codes.indexOf(91);
  if (k < 0) return [];
  const next = () => { ++k; return k < e.codes.length ? Number.parseFloat(e.values[k]) || 0 : 0; };
  const expect = (code) => { while (k + 1 < e.codes.length && e.codes[k + 1] !== code) ++k; return next(); };
  const loopCount = Number.parseFloat(e.values[k]) || 0;
  for (let l = 0; l < loopCount && k < e.codes.length; ++l) {
    const type = expect(92);
    const loop = [];
    if (type & 2) {
      const hasBulge = expect(72); expect(73);
      const count = expect(93);
      const vertices = [];
      for (let v = 0; v < count; ++v) {
        const x = expect(10); const y = expect(20);
        vertices.push({ x, y, bulge: hasBulge ? expect(42) : 0 });
      }
      loop.push(...vertexLoop(vertices, true, IDENTITY));
    } else {
      const edges = expect(93);
      for (let d = 0; d < edges; ++d) hatchEdge(expect(72), expect, next, loop);
    }
    if (loop.length >= 4) loops.push(loop);
  }
  if (loops.length === 0) return [];
  const solid = numberAt(e, 70) === 1;
  return [{ ...pathOf(loops.map((loop) => mapped(ocsMatrix(e), loop)), true, solid), shaded: !solid }];
}

function pushArcPoints(loop, centre, u, v, t0, t1) {
  const steps = Math.max(2, Math.ceil(Math.abs(t1 - t0) / ARC_STEP));
  for (let s = 0; s <= steps; ++s) {
    const t = t0 + (t1 - t0) * s / steps;
    loop.push(centre[0] + u[0] * Math.cos(t) + v[0] * Math.sin(t), centre[1] + u[1] * Math.cos(t) + v[1] * Math.sin(t));
  }
}

function hatchEdge(type, expect, next, loop) {
  if (type === 1) {
    loop.push(expect(10), expect(20), expect(11), expect(21));
  } else if (type === 2 || type === 3) {
    const centre = [expect(10), expect(20)];
    const major = type === 2 ? null : [expect(11), expect(21)];
    const r = expect(40);
    let t0 = expect(50) * Math.PI / 180; let t1 = expect(51) * Math.PI / 180;
    const ccw = expect(73);
    const u = major ?? [r, 0];
    const v = major ? [-major[1] * r, major[0] * r] : [0, r];
    while (t1 <= t0) t1 += 2 * Math.PI;
    if (ccw) pushArcPoints(loop, centre, u, v, t0, t1);
    else pushArcPoints(loop, centre, [u[0], -u[1]], [-v[0], v[1]], -t0, -t1);
  } else if (type === 4) {
    const degree = expect(94); expect(73); expect(74);
    const knotCount = expect(95); const controlCount = expect(96);
    const knots = []; for (let n = 0; n < knotCount; ++n) knots.push(expect(40));
    const control = []; for (let n = 0; n < controlCount; ++n) control.push(expect(10), expect(20));
    loop.push(...splinePoints(degree, knots, control, [], []));
  }
}

// INSERT (a MINSERT's rows and columns too) and DIMENSION (its anonymous block, drawn where it
// stands); a block's base point is taken off its entities by the expander.
function insertShapes(e) {
  const name = textAt(e, 2).trim();
  if (e.type === 'DIMENSION') {
    return name ? [{ kind: 'insert', name, place: IDENTITY, attribs: [], columns: 1, rows: 1, columnStep: [0, 0], rowStep: [0, 0] }] : [];
  }
  const sx = numberAt(e, 41, 1) || 1; const sy = numberAt(e, 42, 1) || 1;
  const angle = numberAt(e, 50) * Math.PI / 180;
  const ocs = ocsMatrix(e);
  const [x, y] = pointAt(e, 10);
  const place = multiply(ocs, multiply(translation(x, y), multiply(rotation(angle), scaling(sx, sy))));
  const turned = multiply(ocs, rotation(angle));
  return [{ kind: 'insert', name, place, attribs: e.attribs ?? [],
    columns: Math.max(1, Math.floor(numberAt(e, 70, 1))), rows: Math.max(1, Math.floor(numberAt(e, 71, 1))),
    columnStep: applyVector(turned, numberAt(e, 44), 0), rowStep: applyVector(turned, 0, numberAt(e, 45)) }];
}

function leaderShapes(e) {
  const points = pairsOf(e, 10);
  return points.length >= 4 ? [pathOf([points], false)] : [];
}

// The primitives of entity `e`, each with its type, layer and colours; `decode` makes a text
// value into the characters it stands for.
function entityShapes(e, decode) {
  let shapes;
  switch (e.type) {
    case 'LINE': shapes = [pathOf([[...pointAt(e, 10), ...pointAt(e, 11)]], false)]; break;
    case 'POINT': shapes = [{ kind: 'point', ...placed(IDENTITY, pointAt(e, 10)) }]; break;
    case 'CIRCLE': case 'ARC': shapes = arcShapes(e); break;
    case 'ELLIPSE': shapes = ellipseShapes(e); break;
    case 'LWPOLYLINE': shapes = lwpolylineShapes(e); break;
    case 'POLYLINE': shapes = polylineShapes(e); break;
    case 'SPLINE': shapes = splineShapes(e); break;
    case 'SOLID': case 'TRACE': case '3DFACE': shapes = cornerShapes(e); break;
    case 'TEXT': shapes = textShapes(e, plainText(decode(textAt(e, 1)))); break;
    case 'ATTRIB': shapes = (numberAt(e, 70) & 1) ? [] : textShapes(e, plainText(decode(textAt(e, 1)))); break;
    case 'ATTDEF': shapes = textShapes(e, plainText(decode(textAt(e, 2)))); break;
    case 'MTEXT': shapes = mtextShapes(e, decode); break;
    case 'HATCH': shapes = hatchShapes(e); break;
    case 'INSERT': case 'DIMENSION': shapes = insertShapes(e); break;
    case 'LEADER': shapes = leaderShapes(e); break;
    default: return [];
  }
  const colour = e.codes.includes(62) ? numberAt(e, 62) : 256;
  const rgb = e.codes.includes(420) ? numberAt(e, 420) & 0xffffff : null;
  const layer = textAt(e, 8, '0').trim();
  for (const shape of shapes) Object.assign(shape, { type: e.type, layer, colour, rgb });
  return shapes;
}

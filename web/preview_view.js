// The preview on the page: the worker's shapes (web/shape_kinds.js) drawn on a canvas through a
// view the reader moves: the wheel, keys and pinching zoom, dragging pans, a double click or 0
// fits the drawing again; a layer's box shows or hides its shapes. A plain script, of the page,
// after shape_kinds.js.

// A text is drawn in a font of this many pixels, its capitals this many of them high: the
// height a drawing gives a text is its capitals'.
const TEXT_FONT_PIXELS = 100;
const TEXT_CAP_PIXELS = 72;
// Colours this close to the white ground (each channel at least this) are drawn black, as colour
// 7 is.
const NEAR_GROUND = 0xe0;

// A pattern's area is filled this opaque in its colour.
const SHADE_ALPHA = 0.25;

function cssColour(rgb) {
  const r = (rgb >> 16) & 255; const g = (rgb >> 8) & 255; const b = rgb & 255;
  if (r >= NEAR_GROUND && g >= NEAR_GROUND && b >= NEAR_GROUND) return '#000000';
  return `#${rgb.toString(16).padStart(6, '0')}`;
}

// How many numbers a shape holds after its kind, colour and layer.
function shapeSize(shapes, at, kind) {
  if (kind === SHAPE.ellipse) return 8;
  if (kind === SHAPE.point) return 2;
  if (kind === SHAPE.text) return 9;
  let size = 3;
  for (let loop = 0; loop < shapes[at + 2]; ++loop) size += 1 + 2 * shapes[at + size];
  return size;
}

function tracePath(context, shapes, at, view) {
  let k = at + 3;
  for (let loop = 0; loop < shapes[at + 2]; ++loop) {
    const count = shapes[k++];
    for (let p = 0; p < count; ++p, k += 2) {
      const x = view.x(shapes[k]); const y = view.y(shapes[k + 1]);
      if (p === 0) context.moveTo(x, y); else context.lineTo(x, y);
    }
    if (shapes[at] & 1) context.closePath();
  }
}

// An ellipse through the canvas's own transform, so that any axes (a mirrored, skewed block's
// too) draw exactly; the path keeps its points where the transform put them.
function traceEllipse(context, shapes, at, view) {
  const s = view.scale;
  context.save();
  context.transform(shapes[at + 2] * s, -shapes[at + 3] * s, shapes[at + 4] * s, -shapes[at + 5] * s,
    view.x(shapes[at]), view.y(shapes[at + 1]));
  context.moveTo(Math.cos(shapes[at + 6]), Math.sin(shapes[at + 6]));
  context.arc(0, 0, 1, shapes[at + 6], shapes[at + 7], false);
  context.restore();
}

function drawText(context, shapes, at, view, texts) {
  const s = view.scale;
  const height = Math.hypot(shapes[at + 4], shapes[at + 5]) * s;
  if (!(height >= 1)) return;
  const text = texts[shapes[at + 8]] ?? '';
  const lines = text.split('\n');
  const k = s / TEXT_CAP_PIXELS;
  context.save();
  context.transform(shapes[at + 2] * k, -shapes[at + 3] * k, -shapes[at + 4] * k, shapes[at + 5] * k,
    view.x(shapes[at]), view.y(shapes[at + 1]));
  context.font = `${TEXT_FONT_PIXELS}px sans-serif`;
  const first = textFirstBaseline(shapes[at + 7], lines.length);
  lines.forEach((line, index) => {
    const width = context.measureText(line).width;
    const left = shapes[at + 6] === 0 ? 0 : shapes[at + 6] === 1 ? -width / 2 : -width;
    context.fillText(line, left, -(first - index * TEXT_LINE_SPACING) * TEXT_CAP_PIXELS);
  });
  context.restore();
}

// The canvas sized to its place on the screen in device pixels, painted white.
function blankCanvas(canvas) {
  const context = canvas.getContext('2d');
  const ratio = window.devicePixelRatio || 1;
  const width = canvas.clientWidth || 600;
  const height = canvas.clientHeight || 400;
  if (canvas.width !== Math.round(width * ratio)) canvas.width = Math.round(width * ratio);
  if (canvas.height !== Math.round(height * ratio)) canvas.height = Math.round(height * ratio);
  context.setTransform(ratio, 0, 0, ratio, 0, 0);
  context.fillStyle = '#ffffff';
  context.fillRect(0, 0, width, height);
  return { context, width, height };
}

// The view that fits the box, centred, into `width` by `height` inside a margin: a scale, and
// where the drawing's origin stands on the canvas.
function fittedView(box, width, height) {
  const margin = 12;
  const spanX = Math.max(box.maxX - box.minX, 1e-9);
  const spanY = Math.max(box.maxY - box.minY, 1e-9);
  const scale = Math.min((width - 2 * margin) / spanX, (height - 2 * margin) / spanY);
  return { scale, originX: width / 2 - (box.minX + spanX / 2) * scale, originY: height / 2 + (box.minY + spanY / 2) * scale };
}
function viewFunctions(view) {
  return { scale: view.scale, x: (x) => view.originX + x * view.scale, y: (y) => view.originY - y * view.scale };
}

// Draws every shape not on a hidden layer. Lines and outlines of one colour go in one path (a
// stroke for each is slow on large drawings); fills, wide lines and texts are drawn as they come.
function drawShapes(context, preview, view, hidden) {
  const { shapes, texts } = preview;
  const at = viewFunctions(view);
  let colour = -1;
  context.lineWidth = 1;
  context.beginPath();
  for (let i = 0; i < shapes.length;) {
    const kind = shapes[i]; const rgb = shapes[i + 1]; const layer = shapes[i + 2];
    const start = i + 3;
    i = start + shapeSize(shapes, start, kind);
    if (hidden.has(layer)) continue;
    if (rgb !== colour) {
      context.stroke();
      context.beginPath();
      context.strokeStyle = context.fillStyle = cssColour(rgb);
      colour = rgb;
    }
    if (kind === SHAPE.ellipse) traceEllipse(context, shapes, start, at);
    else if (kind === SHAPE.point) context.fillRect(at.x(shapes[start]) - 1, at.y(shapes[start + 1]) - 1, 2, 2);
    else if (kind === SHAPE.text) drawText(context, shapes, start, at, texts);
    else if ((shapes[start] & 6) || shapes[start + 1] * view.scale > 1.5) {
      context.stroke();
      context.beginPath();
      tracePath(context, shapes, start, at);
      if (shapes[start] & 2) context.fill('evenodd');
      if (shapes[start] & 4) {
        context.globalAlpha = SHADE_ALPHA;
        context.fill('evenodd');
        context.globalAlpha = 1;
      }
      context.lineWidth = Math.max(1, shapes[start + 1] * view.scale);
      context.stroke();
      context.lineWidth = 1;
      context.beginPath();
    } else {
      tracePath(context, shapes, start, at);
    }
  }
  context.stroke();
}

// The layers' boxes, each named as its layer is (as text), all ticked.
function layerList(preview, onChange) {
  const fieldset = document.createElement('fieldset');
  fieldset.className = 'layers';
  const legend = document.createElement('legend');
  legend.textContent = 'Layers';
  fieldset.append(legend);
  preview.layers.forEach((name, index) => {
    const label = document.createElement('label');
    const box = document.createElement('input');
    box.type = 'checkbox';
    box.checked = true;
    box.addEventListener('change', () => onChange(index, box.checked));
    label.append(box, document.createTextNode(name === '' ? ' (unnamed)' : ` ${name}`));
    fieldset.append(label);
  });
  return fieldset;
}

// The preview of `preview` on `canvas`, drawn and redrawn as the reader moves it; returns the
// layer list to place beside it. canvas.dataset.drawn says whether anything was drawn.
function showPreview(canvas, preview) {
  const hidden = new Set();
  const box = preview.extents;
  const hasShapes = box.maxX >= box.minX;
  let view = null;
  let pending = false;
  const draw = () => {
    pending = false;
    const { context, width, height } = blankCanvas(canvas);
    if (!hasShapes) return;
    view ??= fittedView(box, width, height);
    drawShapes(context, preview, view, hidden);
  };
  const redraw = () => { if (!pending) { pending = true; requestAnimationFrame(draw); } };
  const zoomAt = (factor, x, y) => {
    if (view === null) return;
    view = { scale: view.scale * factor, originX: x - (x - view.originX) * factor, originY: y - (y - view.originY) * factor };
    redraw();
  };
  const pan = (dx, dy) => {
    if (view === null) return;
    view = { ...view, originX: view.originX + dx, originY: view.originY + dy };
    redraw();
  };
  const fit = () => { view = null; redraw(); };
  const local = (event) => { const r = canvas.getBoundingClientRect(); return [event.clientX - r.left, event.clientY - r.top]; };

  canvas.addEventListener('wheel', (event) => {
    event.preventDefault();
    zoomAt(Math.exp(-event.deltaY * (event.deltaMode === 1 ? 0.05 : 0.0015)), ...local(event));
  }, { passive: false });
  // Pointers down on the canvas: one drags, two pinch (their distance zooms, their middle pans).
  const pointers = new Map();
  const middle = () => { const [a, b] = [...pointers.values()]; return [(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, Math.hypot(a[0] - b[0], a[1] - b[1])]; };
  canvas.addEventListener('pointerdown', (event) => {
    canvas.setPointerCapture(event.pointerId);
    pointers.set(event.pointerId, local(event));
  });
  canvas.addEventListener('pointermove', (event) => {
    if (!pointers.has(event.pointerId)) return;
    const before = pointers.size === 2 ? middle() : pointers.get(event.pointerId);
    pointers.set(event.pointerId, local(event));
    if (pointers.size === 1) {
      const now = pointers.get(event.pointerId);
      pan(now[0] - before[0], now[1] - before[1]);
    } else if (pointers.size === 2) {
      const now = middle();
      pan(now[0] - before[0], now[1] - before[1]);
      if (before[2] > 0 && now[2] > 0) zoomAt(now[2] / before[2], now[0], now[1]);
    }
  });
  for (const type of ['pointerup', 'pointercancel']) canvas.addEventListener(type, (event) => pointers.delete(event.pointerId));
  canvas.addEventListener('dblclick', fit);
  canvas.addEventListener('keydown', (event) => {
    const step = 40;
    const centre = [canvas.clientWidth / 2, canvas.clientHeight / 2];
    const actions = {
      '+': () => zoomAt(1.25, ...centre), '=': () => zoomAt(1.25, ...centre), '-': () => zoomAt(0.8, ...centre),
      ArrowLeft: () => pan(step, 0), ArrowRight: () => pan(-step, 0), ArrowUp: () => pan(0, step), ArrowDown: () => pan(0, -step),
      0: fit, Home: fit,
    };
    const action = actions[event.key];
    if (action) { event.preventDefault(); action(); }
  });
  window.addEventListener('resize', () => { view = null; redraw(); });
  draw();
  canvas.dataset.drawn = String(hasShapes);
  return layerList(preview, (index, shown) => {
    if (shown) hidden.delete(index); else hidden.add(index);
    redraw();
  });
}

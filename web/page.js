// The page: drawings chosen or dropped are sent to the worker one by one; each gets an entry
// with its progress, then what was found and made of it, a download link and a preview, or the
// program's report in words.

const workerSource = document.getElementById('worker-source').textContent;
const worker = new Worker(URL.createObjectURL(new Blob([workerSource], { type: 'text/javascript' })));
const results = document.getElementById('results');
const fileInput = document.getElementById('files');
const dropZone = document.getElementById('drop');
const entries = new Map();
let nextId = 1;

// Drawings from this size on show a progress bar while they convert.
const PROGRESS_FROM = 2 * 1024 * 1024;

const DIRECTION_TEXT = { toBinary: 'ASCII to binary', toAscii: 'binary to ASCII' };

// The drawing colour index's first colours; the others are made from their hue and shade.
const ACI_BASE = ['#000000', '#ff0000', '#ffff00', '#00ff00', '#00ffff', '#0000ff', '#ff00ff', '#1a1a1a',
  '#808080', '#c0c0c0'];
function aciColour(index) {
  if (index >= 1 && index <= 9) return ACI_BASE[index];
  if (index >= 250 && index <= 255) return `hsl(0, 0%, ${20 + (index - 250) * 14}%)`;
  if (index < 10 || index > 249) return ACI_BASE[7];
  const hue = Math.floor((index - 10) / 10) * 15;
  const shade = (index - 10) % 10;
  const lightness = [50, 75, 40, 65, 30, 55, 20, 45, 15, 35][shade];
  return `hsl(${hue}, 100%, ${lightness}%)`;
}

function sizeText(bytes) {
  if (bytes < 1024) return `${bytes} bytes`;
  if (bytes < 1024 * 1024) return `${(bytes / 1024).toFixed(1)} KiB`;
  return `${(bytes / 1024 / 1024).toFixed(1)} MiB`;
}

// plan.dxf (or plan.dxb, or plan) becomes plan-binary.dxf or plan-ascii.dxf.
function convertedName(name, direction) {
  const stem = name.replace(/\.[^.]*$/, '');
  return `${stem}-${direction === 'toBinary' ? 'binary' : 'ascii'}.dxf`;
}

function element(tag, attributes = {}, text = '') {
  const made = document.createElement(tag);
  for (const [key, value] of Object.entries(attributes)) made.setAttribute(key, value);
  if (text) made.textContent = text;
  return made;
}

function addFacts(list, facts) {
  for (const [term, detail] of facts) {
    list.append(element('dt', {}, term), element('dd', {}, detail));
  }
}

function startEntry(file) {
  const id = nextId++;
  const item = element('li', { class: 'drawing', 'aria-busy': 'true' });
  const heading = element('h2', {}, file.name);
  const status = element('p', { class: 'status' }, 'Converting…');
  item.append(heading, status);
  if (file.size >= PROGRESS_FROM) {
    const bar = element('progress', { max: '1', value: '0', 'aria-label': `Progress of ${file.name}` });
    item.append(bar);
  }
  results.prepend(item);
  entries.set(id, { file, item, status });
  return id;
}

function positionText(position) {
  if (position > 0) return `reading position ${position}`;
  if (position < 0) return `writing position ${-position}`;
  return 'no position';
}

// How each kind of shape of the preview's list (web/shape_kinds.js) is laid out and drawn: `size`
// is how many numbers follow its kind and colour, `extend` widens the extents by where it lies,
// and `draw` adds it to the canvas's path (a point is filled at once) through the view's `x`
// and `y`, which turn a drawing's coordinates into the canvas's, and its `scale`.
const extendByFirstPoint = (shapes, at, extend) => extend(shapes[at], shapes[at + 1]);
const extendByCircle = (shapes, at, extend) => extend(shapes[at], shapes[at + 1], Math.abs(shapes[at + 2]));
// A circle or an arc from `start` to `end` (radians on the canvas, whose y grows downwards),
// begun where it starts, so that it joins nothing drawn before it in the path.
function drawArc(context, shapes, at, view, start, end, anticlockwise) {
  const x = view.x(shapes[at]); const y = view.y(shapes[at + 1]); const r = Math.abs(shapes[at + 2]) * view.scale;
  context.moveTo(x + r * Math.cos(start), y + r * Math.sin(start));
  context.arc(x, y, r, start, end, anticlockwise);
}
const lineShape = {
  size: () => 4,
  extend: (shapes, at, extend) => { extend(shapes[at], shapes[at + 1]); extend(shapes[at + 2], shapes[at + 3]); },
  draw: (context, shapes, at, view) => {
    context.moveTo(view.x(shapes[at]), view.y(shapes[at + 1]));
    context.lineTo(view.x(shapes[at + 2]), view.y(shapes[at + 3]));
  },
};
const circleShape = {
  size: () => 3,
  extend: extendByCircle,
  draw: (context, shapes, at, view) => drawArc(context, shapes, at, view, 0, 2 * Math.PI, false),
};
// An arc's angles are counter-clockwise in the drawing, so clockwise on the canvas.
const arcShape = {
  size: () => 5,
  extend: extendByCircle,
  draw: (context, shapes, at, view) => drawArc(context, shapes, at, view,
    -shapes[at + 3] * Math.PI / 180, -shapes[at + 4] * Math.PI / 180, true),
};
const polylineShape = {
  size: (shapes, at) => 2 + 2 * shapes[at],
  extend: (shapes, at, extend) => {
    for (let k = 0; k < shapes[at]; ++k) extend(shapes[at + 2 + 2 * k], shapes[at + 3 + 2 * k]);
  },
  draw: (context, shapes, at, view) => {
    const count = shapes[at];
    for (let k = 0; k < count; ++k) {
      const x = view.x(shapes[at + 2 + 2 * k]); const y = view.y(shapes[at + 3 + 2 * k]);
      if (k === 0) context.moveTo(x, y); else context.lineTo(x, y);
    }
    if (shapes[at + 1]) context.closePath();
  },
};
const pointShape = {
  size: () => 2,
  extend: extendByFirstPoint,
  draw: (context, shapes, at, view) => context.fillRect(view.x(shapes[at]) - 1.5, view.y(shapes[at + 1]) - 1.5, 3, 3),
};
// A text is a small ring where it stands.
const textShape = {
  size: () => 2,
  extend: extendByFirstPoint,
  draw: (context, shapes, at, view) => {
    const x = view.x(shapes[at]); const y = view.y(shapes[at + 1]);
    context.moveTo(x + 2.5, y);
    context.arc(x, y, 2.5, 0, 2 * Math.PI);
  },
};
const SHAPE_DRAWINGS = new Map([
  [SHAPE.line, lineShape], [SHAPE.circle, circleShape], [SHAPE.arc, arcShape],
  [SHAPE.polyline, polylineShape], [SHAPE.point, pointShape], [SHAPE.text, textShape],
]);

// Calls visit(drawing, colour, at) for each shape of the list, `at` where its numbers begin; a
// kind the page does not know is taken for a text.
function eachShape(shapes, visit) {
  for (let i = 0; i < shapes.length;) {
    const drawing = SHAPE_DRAWINGS.get(shapes[i]) ?? textShape;
    const at = i + 2;
    visit(drawing, shapes[i + 1], at);
    i = at + drawing.size(shapes, at);
  }
}

// The smallest box that holds every shape; empty (min above max) when there is none.
function extentsOf(shapes) {
  const box = { minX: Infinity, minY: Infinity, maxX: -Infinity, maxY: -Infinity };
  const extend = (x, y, r = 0) => {
    box.minX = Math.min(box.minX, x - r); box.maxX = Math.max(box.maxX, x + r);
    box.minY = Math.min(box.minY, y - r); box.maxY = Math.max(box.maxY, y + r);
  };
  eachShape(shapes, (drawing, colour, at) => drawing.extend(shapes, at, extend));
  return box;
}

// The canvas sized to its place on the screen in device pixels, and painted white.
function blankCanvas(canvas) {
  const context = canvas.getContext('2d');
  const ratio = window.devicePixelRatio || 1;
  const width = canvas.clientWidth || 600;
  const height = canvas.clientHeight || 400;
  canvas.width = Math.round(width * ratio);
  canvas.height = Math.round(height * ratio);
  context.scale(ratio, ratio);
  context.fillStyle = '#ffffff';
  context.fillRect(0, 0, width, height);
  return { context, width, height };
}

// The view that fits the box, centred, into a canvas of `width` by `height` inside a margin.
function viewOf(box, width, height) {
  const margin = 12;
  const spanX = Math.max(box.maxX - box.minX, 1e-9);
  const spanY = Math.max(box.maxY - box.minY, 1e-9);
  const scale = Math.min((width - 2 * margin) / spanX, (height - 2 * margin) / spanY);
  const offsetX = margin + (width - 2 * margin - spanX * scale) / 2;
  const offsetY = margin + (height - 2 * margin - spanY * scale) / 2;
  return {
    scale,
    x: (x) => offsetX + (x - box.minX) * scale,
    y: (y) => height - (offsetY + (y - box.minY) * scale),  // y grows upwards in a drawing
  };
}

function drawPreview(canvas, preview) {
  const { shapes } = preview;
  const box = extentsOf(shapes);
  const { context, width, height } = blankCanvas(canvas);
  if (!(box.maxX >= box.minX)) return false;
  const view = viewOf(box, width, height);
  context.lineWidth = 1;
  // One path for each run of shapes in one colour: a stroke per shape is slow on large drawings.
  let current = -1;
  context.beginPath();
  eachShape(shapes, (drawing, colour, at) => {
    if (colour !== current) {
      context.stroke();
      context.beginPath();
      context.strokeStyle = context.fillStyle = aciColour(colour);
      current = colour;
    }
    drawing.draw(context, shapes, at, view);
  });
  context.stroke();
  return true;
}

function finishEntry(message) {
  const entry = entries.get(message.id);
  if (!entry) return;
  const { file, item, status } = entry;
  item.querySelector('progress')?.remove();
  item.setAttribute('aria-busy', 'false');
  const facts = element('dl');
  if (message.type === 'done') {
    status.textContent = `Converted ${DIRECTION_TEXT[message.direction]}.`;
    const output = message.output;  // a Blob, of parts the browser keeps (on disk when large)
    addFacts(facts, [
      ['Direction', DIRECTION_TEXT[message.direction]],
      ['Release', message.release.version ? `${message.release.release} (${message.release.version})` : message.release.release],
      ['Form', message.release.form],
      ['Sizes', `${sizeText(message.inputSize)} in, ${sizeText(output.size)} out`],
      ['Time', `${message.milliseconds.toFixed(0)} ms`],
    ]);
    const name = convertedName(file.name, message.direction);
    const link = element('a', { class: 'download', download: name,
      href: URL.createObjectURL(output) }, `Download ${name}`);
    const figure = element('figure');
    const canvas = element('canvas', { class: 'preview', role: 'img',
      'aria-label': `Preview of ${file.name}: ${message.preview.count} shapes of its model space` });
    const caption = element('figcaption', {}, message.preview.truncated
      ? `Model space, the first ${message.preview.count} shapes.` : `Model space, ${message.preview.count} shapes.`);
    figure.append(canvas, caption);
    item.append(facts, link, figure);
    canvas.dataset.drawn = String(drawPreview(canvas, { shapes: new Float64Array(message.preview.shapes) }));
  } else if (message.type === 'failed') {
    const report = message.report;
    status.textContent = 'The drawing could not be converted; nothing to download.';
    const words = element('p', { class: 'report', role: 'alert' },
      `${report.message} Code ${report.code}, at ${positionText(report.position)}; system: ${report.systemText}.`);
    addFacts(facts, [
      ['Direction', DIRECTION_TEXT[message.direction]],
      ['Size', sizeText(message.inputSize)],
    ]);
    const printed = element('pre', { class: 'printed', 'aria-label': 'What the program prints' }, report.text.trim());
    item.append(words, facts, printed);
  } else {
    status.textContent = `The converter failed: ${message.text}`;
  }
}

worker.onmessage = (event) => {
  const message = event.data;
  if (message.type === 'progress') {
    const bar = entries.get(message.id)?.item.querySelector('progress');
    if (bar) bar.value = message.size ? message.read / message.size : 1;
    return;
  }
  finishEntry(message);
};

async function convertFiles(files) {
  for (const file of files) {
    const id = startEntry(file);
    // The File itself: the worker reads it in slices, so no drawing is ever whole in memory.
    worker.postMessage({ id, file });
  }
}

fileInput.addEventListener('change', () => {
  convertFiles([...fileInput.files]);
  fileInput.value = '';
});
for (const type of ['dragenter', 'dragover']) {
  document.addEventListener(type, (event) => {
    event.preventDefault();
    dropZone.classList.add('dropping');
  });
}
for (const type of ['dragleave', 'drop']) {
  document.addEventListener(type, () => dropZone.classList.remove('dropping'));
}
document.addEventListener('drop', (event) => {
  event.preventDefault();
  if (event.dataTransfer?.files.length) convertFiles([...event.dataTransfer.files]);
});

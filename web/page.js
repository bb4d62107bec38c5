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

// What the preview holds, in words: its count, and what its limits left out.
function previewCaption(preview) {
  if (!preview.truncated) return `Model space, ${preview.count} shapes.`;
  const kept = `Model space, ${preview.count} shapes; the preview holds the first ${preview.drawn}`;
  if (preview.leftOut > 0) return `${kept} and left out ${preview.leftOut} to stay within its memory.`;
  return `${kept}: blocks or entities too large for its memory were left out.`;
}

// The count of each type of entity drawn, the most first.
function kindsText(kinds) {
  const entries = Object.entries(kinds).sort((a, b) => b[1] - a[1] || (a[0] < b[0] ? -1 : 1));
  return entries.length ? entries.map(([type, count]) => `${type} ${count}`).join(', ') : 'none';
}

const coordinate = (n) => String(Number(n.toPrecision(7)));
function extentsText(box) {
  if (!(box.maxX >= box.minX)) return 'nothing drawn';
  return `x ${coordinate(box.minX)} to ${coordinate(box.maxX)}, y ${coordinate(box.minY)} to ${coordinate(box.maxY)}`;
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
    const { preview } = message;
    addFacts(facts, [['Shapes', kindsText(preview.kinds)], ['Extents', extentsText(preview.extents)]]);
    if (message.warning) item.append(element('p', { class: 'warning', role: 'status' }, message.warning));
    const figure = element('figure');
    const canvas = element('canvas', { class: 'preview', role: 'img', tabindex: '0',
      'aria-label': `Preview of ${file.name}: ${preview.count} shapes of its model space; the wheel, + and - zoom, dragging and the arrow keys pan, 0 fits` });
    const caption = element('figcaption', {}, previewCaption(preview));
    figure.append(canvas, caption);
    item.append(facts, link, figure);
    figure.append(showPreview(canvas, preview));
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

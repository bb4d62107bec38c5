// The page's worker: converts each drawing it is sent, telling the page of its progress, and
// answers with the converted bytes and what the page shows of them, or with the report.
//
// A drawing of any size: the conversion pulls the File's bytes in slices as it reads (a
// worker may read a File synchronously) and hands back its output a buffer at a time, which is
// gathered into Blobs (kept by the browser, on disk when large) rather than in the worker's
// memory; the conversion itself holds a few buffers. What the preview reads of the ASCII side is
// bounded too.

// Slices of the File read at once, and output gathered before it goes into a Blob.
const SLICE_BYTES = 4 * 1024 * 1024;
const BLOB_PART_BYTES = 64 * 1024 * 1024;
// The ASCII the preview is made from when it takes a drawing whole (previewOf), and what the
// release is read from.
const PREVIEW_ASCII_BYTES = 256 * 1024 * 1024;
const HEADER_BYTES = 4 * 1024 * 1024;

const ready = createDxfModule().then((wasm) => {
  const handle = wasm._dxf_new() >>> 0;
  return { wasm, handle, conversions: dxfConversions(wasm, null) };
});

// The File's bytes as the conversion pulls them, read ahead a slice at a time.
function fileReader(file, onRead) {
  const reader = new FileReaderSync();
  let slice = new Uint8Array(0);
  let sliceAt = 0;
  let read = 0;
  return (into, room, heap) => {
    if (sliceAt === slice.length) {
      if (read >= file.size) return 0;
      slice = new Uint8Array(reader.readAsArrayBuffer(file.slice(read, read + SLICE_BYTES)));
      sliceAt = 0;
      read += slice.length;
      onRead(slice, read);
      if (slice.length === 0) return 0;
    }
    const n = Math.min(room, slice.length - sliceAt);
    heap().set(slice.subarray(sliceAt, sliceAt + n), into);
    sliceAt += n;
    return n;
  };
}

// Output buffers gathered into Blobs of BLOB_PART_BYTES.
function blobGatherer() {
  const parts = [];
  let pending = [];
  let pendingBytes = 0;
  let size = 0;
  const settle = () => {
    if (pending.length) parts.push(new Blob(pending));
    pending = [];
    pendingBytes = 0;
  };
  return {
    add(bytes) {
      pending.push(bytes);
      pendingBytes += bytes.length;
      size += bytes.length;
      if (pendingBytes >= BLOB_PART_BYTES) settle();
    },
    blob() {
      settle();
      return new Blob(parts, { type: 'application/dxf' });
    },
    get size() { return size; },
  };
}

// What the page shows of the ASCII side: the preview, made as the ASCII goes by where the
// drawing code gives a preview that takes it in chunks (startPreview), else from its first
// PREVIEW_ASCII_BYTES; and the release, from its first HEADER_BYTES.
function asciiWatcher() {
  const streaming = typeof startPreview === 'function' ? startPreview() : null;
  const kept = [];
  let keptBytes = 0;
  const bound = streaming ? HEADER_BYTES : PREVIEW_ASCII_BYTES;
  // The first `limit` bytes kept, whole; with `letGo`, each part is let go once copied, so that
  // the ASCII is not held twice over.
  const joined = (limit, letGo = false) => {
    const whole = new Uint8Array(Math.min(keptBytes, limit));
    let at = 0;
    for (let i = 0; i < kept.length && at < whole.length; ++i) {
      const piece = kept[i].subarray(0, whole.length - at);
      whole.set(piece, at);
      at += piece.length;
      if (letGo) kept[i] = null;
    }
    return whole;
  };
  return {
    add(bytes) {
      streaming?.add(bytes);
      if (keptBytes >= bound) return;
      const piece = bytes.slice(0, bound - keptBytes);
      kept.push(piece);
      keptBytes += piece.length;
    },
    finish() {
      const release = releaseOf(joined(HEADER_BYTES));
      const preview = streaming ? streaming.finish() : previewOf(joined(Infinity, true));
      return { release, preview };
    },
  };
}

self.onmessage = async (event) => {
  const { id, file } = event.data;
  const { wasm, handle, conversions } = await ready;
  const size = file.size;
  const first = new Uint8Array(new FileReaderSync().readAsArrayBuffer(file.slice(0, 22)));
  const direction = conversions.detectDirection(first);
  const ascii = asciiWatcher();
  const output = blobGatherer();
  let lastShown = 0;
  const onRead = (slice, read) => {
    if (direction === 'toBinary') ascii.add(slice);
    const now = performance.now();
    if (now - lastShown < 50 && read < size) return;
    lastShown = now;
    self.postMessage({ id, type: 'progress', read, size });
  };
  const pull = fileReader(file, onRead);
  wasm.onPull = (into, room) => pull(into, room, () => wasm.HEAPU8);
  wasm.onPush = (from, count) => {
    const bytes = wasm.HEAPU8.slice(from, from + count);
    output.add(bytes);
    if (direction === 'toAscii') ascii.add(bytes);
    return count;
  };
  const started = performance.now();
  try {
    const completed = wasm._dxf_convert_streams(handle, direction === 'toAscii' ? 2 : 1, -1) !== 0;
    const milliseconds = performance.now() - started;
    if (!completed) {
      const report = dxfFailureReport(wasm, handle);
      self.postMessage({ id, type: 'failed', direction, inputSize: size, milliseconds,
        report: { message: report.message, code: report.code, position: report.position,
          systemText: report.systemText, text: report.report } });
      return;
    }
    const { release, preview } = ascii.finish();
    const warningText = wasm._dxf_warning(handle);
    const warning = warningText === 0 ? undefined : wasm.UTF8ToString(warningText);
    self.postMessage({ id, type: 'done', direction, output: output.blob(), inputSize: size,
      milliseconds, release, preview, warning }, [preview.shapes.buffer]);
  } catch (error) {
    self.postMessage({ id, type: 'broken', text: String(error && error.message ? error.message : error) });
  } finally {
    wasm.onPull = wasm.onPush = null;
  }
};

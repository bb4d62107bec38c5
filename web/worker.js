// The page's worker: converts each drawing it is sent, telling the page of its progress, and
// answers with the converted bytes and what the page shows of them, or with the report.

const conversionsReady = createDxfModule().then((wasm) => dxfConversions(wasm, createDxfModule));

self.onmessage = async (event) => {
  const { id, bytes } = event.data;
  const conversions = await conversionsReady;
  const input = new Uint8Array(bytes);
  let lastShown = 0;
  const onProgress = (read, size) => {
    const now = performance.now();
    if (now - lastShown < 50 && read < size) return;
    lastShown = now;
    self.postMessage({ id, type: 'progress', read, size });
  };
  const started = performance.now();
  try {
    const { direction, output, warning } = conversions.convert(input, { onProgress, onWarning: () => {} });
    const milliseconds = performance.now() - started;
    const ascii = direction === 'toAscii' ? output : input;
    const release = releaseOf(ascii);
    const preview = previewOf(ascii);
    self.postMessage({ id, type: 'done', direction, output: output.buffer, inputSize: input.length,
      milliseconds, release, preview, warning }, [output.buffer, preview.shapes.buffer]);
  } catch (error) {
    if (!(error instanceof conversions.ConversionError)) {
      self.postMessage({ id, type: 'broken', text: String(error && error.message ? error.message : error) });
      return;
    }
    self.postMessage({ id, type: 'failed', direction: error.direction, inputSize: input.length,
      milliseconds: performance.now() - started,
      report: { message: error.message, code: error.code, position: error.position,
        systemText: error.systemText, text: error.report } });
  }
};

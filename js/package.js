// The package's exports, made from its parts: each part is a plain script defining one function
// that takes what it needs (the module's synchronous `instantiate`, the parts before it, the
// platform's functions) and gives an object of exports. Both entries (index.mjs, index.cjs) hold
// the parts' texts and call this, so the browser's and Node's packages export the same.
function dxfPackage(createDxfModule, platform) {
  // An instance of the module, made synchronously (the module is built so), whose readiness
  // nobody waits for: nothing is left to reject unheard should it ever be aborted.
  function instantiate() {
    const wasm = {};
    createDxfModule(wasm);
    wasm.ready.catch(() => {});
    delete wasm.ready;
    return wasm;
  }
  const { shared, ...conversions } = dxfConversions(instantiate(), instantiate);
  const streams = dxfStreams(instantiate, { ...conversions, shared }, platform);
  const text = dxfDrawingText({ ...conversions, shared });
  const drawings = dxfDrawing(instantiate);
  const exported = { ...conversions, ...streams, ...text, ...drawings };
  // require('dxfconvert').default is the package too, as an import's default is.
  exported.default = exported;
  // What a worker thread of the stream conversions runs (stream_worker.cjs), out of sight.
  Object.defineProperty(exported, Symbol.for('dxfconvert.serveStreamConversion'), {
    value: () => dxfServeStreamConversion(instantiate, platform.workerThreads(), platform.fs()),
  });
  return Object.freeze(exported);
}

// The drawing writer for JavaScript: a Drawing composes one drawing in the WebAssembly module's
// memory on a C drawing handle (wasm_drawing.cpp), and toBytes() hands it over as a Uint8Array.
// A plain script, one of the package's parts (package.js).

// The Drawing class and its errors' class over an instance of the module of their own, which
// `instantiate` makes when the first drawing is made: loading the package costs nothing for
// them, and the conversions' swaps of their instance, to give memory back, leave drawings alone.
function dxfDrawing(instantiate) {
  let wasm = null;
  const OK = 0;
  const FAILED = 1;
  const NO_MEMORY = 3;

  // One block of the module's memory serves every call: reals, integers, then the call's
  // strings, each ending in NUL. It grows for long strings and is never given back.
  const REALS = 0;
  const INTS = 256;  // 32 reals before them
  const TEXTS = 384; // 32 integers before them
  let scratch = 0;
  let scratchSize = 0;
  let views = { buffer: null, reals: null, ints: null };

  function room(textBytes) {
    const size = TEXTS + textBytes;
    if (size > scratchSize) {
      const grown = Math.max(size, 2 * scratchSize, 4096);
      const block = wasm._malloc(grown) >>> 0;
      if (block === 0) throw new RangeError('dxfconvert: no memory for the drawing');
      if (scratch !== 0) wasm._free(scratch);
      scratch = block;
      scratchSize = grown;
      views.buffer = null;
    }
    // The memory may have grown (and its buffer changed) since the last call.
    if (views.buffer !== wasm.HEAPU8.buffer) {
      const buffer = wasm.HEAPU8.buffer;
      views = { buffer, reals: new Float64Array(buffer, scratch + REALS, 32), ints: new Int32Array(buffer, scratch + INTS, 32) };
    }
    return views;
  }

  const encoder = new TextEncoder();

  // The strings of one call in the scratch block, as their addresses in the same order.
  function texts(...strings) {
    let bytes = 0;
    for (const text of strings) {
      if (typeof text !== 'string') throw new TypeError(`dxfconvert: a drawing's texts are strings, not ${typeof text}`);
      bytes += 3 * text.length + 1;  // UTF-8 takes at most 3 bytes for each UTF-16 unit
    }
    room(bytes);
    const heap = wasm.HEAPU8;
    let at = scratch + TEXTS;
    const addresses = [];
    for (const text of strings) {
      addresses.push(at);
      at = putText(heap, at, text);
    }
    return addresses;
  }

  // Writes `text` in UTF-8 and a NUL at `at` in `heap`; gives the place after the NUL. Most of
  // a drawing's texts are short and ASCII, which a plain loop writes fastest.
  function putText(heap, at, text) {
    const length = text.length;
    let i = 0;
    for (; i < length; ++i) {
      const unit = text.charCodeAt(i);
      if (unit >= 0x80) break;
      if (unit === 0) throw new TypeError(`dxfconvert: a drawing's text holds no NUL: ${JSON.stringify(text)}`);
      heap[at++] = unit;
    }
    if (i < length) {
      const rest = text.slice(i);
      if (rest.includes('\0')) throw new TypeError(`dxfconvert: a drawing's text holds no NUL: ${JSON.stringify(text)}`);
      at += encoder.encodeInto(rest, heap.subarray(at, at + 3 * rest.length)).written;
    }
    heap[at++] = 0;
    return at;
  }

  function textAt(address) {
    return wasm.UTF8ToString(address >>> 0);
  }

  function real(value, name) {
    if (typeof value !== 'number') throw new TypeError(`dxfconvert: ${name} must be a number, not ${typeof value}`);
    return value;
  }

  function integer(value, name, low, high) {
    if (!Number.isInteger(value) || value < low || value > high) {
      throw new RangeError(`dxfconvert: ${name} must be an integer from ${low} to ${high}, not ${value}`);
    }
    return value;
  }
  const int16 = (value, name) => integer(value, name, -32768, 32767);
  const groupCode = (code) => integer(code, 'a group code', 0, 65535);

  /** A writer call that failed: the writer's report, field by field, as a ConversionError has it. */
  class DrawingError extends dxfReportError('DrawingError') {}

  // A field the record does not have is a mistake: a misspelt name would otherwise change
  // nothing, unseen.
  function checkFields(record, changes) {
    if (changes === null || typeof changes !== 'object') throw new TypeError('dxfconvert: the changes are an object of fields');
    for (const key in changes) {
      if (!(key in record)) {
        throw new TypeError(`dxfconvert: no field ${JSON.stringify(key)} here; the fields are ${Object.keys(record).join(', ')}`);
      }
    }
    return changes;
  }

  // A record's fields with those of `changes` put in.
  function changed(record, changes) {
    return { ...record, ...checkFields(record, changes) };
  }

  // Drawings that are dropped without toBytes() or free() give their handles back.
  const handles = typeof FinalizationRegistry === 'function' ? new FinalizationRegistry((handle) => wasm._dxf_drawing_free(handle)) : null;

  const RELEASE_TEN = 'AC1006';

  class Drawing {
    #handle = 0;
    #failure = null;
    #release;
    #encoding;

    /**
     * @param options.release the header's $ACADVER: "AC1006" (release 10, the default), "AC1015",
     *   "AC1018", "AC1021", "AC1024", "AC1027" or "AC1032"
     * @param options.encoding "binary" (the default) or "ascii"
     */
    constructor({ release = RELEASE_TEN, encoding = 'binary' } = {}) {
      if (encoding !== 'binary' && encoding !== 'ascii') {
        throw new RangeError(`dxfconvert: encoding must be "binary" or "ascii", not ${JSON.stringify(encoding)}`);
      }
      wasm ??= instantiate();
      const handle = wasm._dxf_drawing_new() >>> 0;
      if (handle === 0) throw new RangeError('dxfconvert: no memory for the drawing');
      this.#handle = handle;
      handles?.register(this, handle, this);
      this.#release = release;
      this.#encoding = encoding;
      this.#check(wasm._dxf_drawing_open_memory(handle, encoding === 'ascii' ? 1 : 0));
      this.#call(wasm._dxf_drawing_set_release, ...texts(release));
      // The sentinel opens every binary drawing (an ASCII one has none), before any group.
      this.#call(wasm._dxf_drawing_sentinel);
    }

    /** The release the drawing was made for, as its $ACADVER. */
    get release() { return this.#release; }
    /** "binary" or "ascii". */
    get encoding() { return this.#encoding; }

    #live() {
      if (this.#handle === 0) throw new Error('dxfconvert: the drawing is finished: toBytes() or free() was called');
      return this.#handle;
    }

    #call(fn, ...args) {
      this.#check(fn(this.#live(), ...args));
      return this;
    }

    #check(status) {
      if (status === OK) return;
      if (status === NO_MEMORY) wasm._dxf_wasm_drawing_fail_for_memory(this.#handle);
      else if (status !== FAILED) throw new TypeError(`dxfconvert: the drawing writer refused the call (status ${status})`);
      const { reals, ints } = room(0);
      wasm._dxf_wasm_drawing_report(this.#handle, scratch + REALS, scratch + INTS);
      const report = {
        position: reals[0], plain: ints[0] !== 0, code: ints[1], systemError: ints[2],
        message: textAt(ints[3]), systemText: textAt(ints[4]), report: textAt(ints[5]) + textAt(ints[6]),
      };
      const output = this.#takeBytes();
      this.#failure = new DrawingError(report, output);
      throw this.#failure;
    }

    #takeBytes() {
      const handle = this.#handle;
      const start = wasm._dxf_drawing_memory_bytes(handle) >>> 0;
      const bytes = wasm.HEAPU8.slice(start, start + (wasm._dxf_drawing_memory_size(handle) >>> 0));
      wasm._dxf_drawing_release_memory(handle);
      return bytes;
    }

    // --- Header variables, by name, each of its own kind.
    headerString(name, text) { return this.#call(wasm._dxf_drawing_header_string, ...texts(name, text)); }
    headerReal(name, value) { return this.#call(wasm._dxf_drawing_header_real, ...texts(name), real(value, name)); }
    headerInteger(name, value) { return this.#call(wasm._dxf_drawing_header_integer, ...texts(name), int16(value, name)); }
    /** A point of two coordinates, or of three when z is given, as the variable has. */
    headerPoint(name, x, y, z) {
      if (z === undefined) return this.#call(wasm._dxf_drawing_header_point2, ...texts(name), real(x, 'x'), real(y, 'y'));
      return this.#call(wasm._dxf_drawing_header_point3, ...texts(name), real(x, 'x'), real(y, 'y'), real(z, 'z'));
    }

    // --- Table records, in the order added.
    addLayer(name, { flags = 0, color = 7, linetype = 'CONTINUOUS' } = {}) {
      const [n, l] = texts(name, linetype);
      return this.#call(wasm._dxf_drawing_add_layer, n, int16(flags, 'flags'), int16(color, 'color'), l);
    }

    /** A linetype; its total length is the sum of its elements' lengths unless given. */
    addLinetype({ name, description = '', flags = 0, alignment = 'A', elements = [], totalLength } = {}) {
      if (!Array.isArray(elements) || elements.length > 16) {
        throw new RangeError('dxfconvert: a linetype has an array of at most 16 pattern elements');
      }
      if (typeof alignment !== 'string' || alignment.length !== 1) throw new TypeError('dxfconvert: alignment is one character');
      const [n, d] = texts(name, description);
      const { reals } = views;
      reals[0] = real(totalLength ?? elements.reduce((sum, e) => sum + Math.abs(e), 0), 'totalLength');
      elements.forEach((e, i) => { reals[1 + i] = real(e, 'a pattern element'); });
      return this.#call(wasm._dxf_wasm_add_linetype, int16(flags, 'flags'), n, d, alignment.charCodeAt(0),
                        elements.length, scratch + REALS);
    }

    /** DASHED, HIDDEN, CENTER, PHANTOM, DOT, DASHPOT and BORDER. */
    addPredefinedLinetypes() { return this.#call(wasm._dxf_drawing_add_predefined_linetypes); }

    addStyle({ name, flags = 0, height = 0, widthFactor = 1, obliqueAngle = 0, generationFlags = 0, lastHeight = 0.2,
               font = 'txt', bigFont = '' } = {}) {
      const [n, f, b] = texts(name, font, bigFont);
      const { reals, ints } = views;
      reals.set([real(height, 'height'), real(widthFactor, 'widthFactor'), real(obliqueAngle, 'obliqueAngle'),
                 real(lastHeight, 'lastHeight')]);
      ints.set([int16(flags, 'flags'), int16(generationFlags, 'generationFlags'), n, f, b]);
      return this.#call(wasm._dxf_wasm_add_style, scratch + REALS, scratch + INTS);
    }

    addView({ name, flags = 0, height = 1, centerX = 0, centerY = 0, width = 1, directionX = 0, directionY = 0,
              directionZ = 1 } = {}) {
      const [n] = texts(name);
      const { reals, ints } = views;
      reals.set([height, centerX, centerY, width, directionX, directionY, directionZ].map((v) => real(v, 'a view field')));
      ints.set([int16(flags, 'flags'), n]);
      return this.#call(wasm._dxf_wasm_add_view, scratch + REALS, scratch + INTS);
    }

    /** A block's name, for the tables of the later releases (before tablesSection()). */
    addBlock(name) { return this.#call(wasm._dxf_drawing_add_block, ...texts(name)); }

    /** The "*ACTIVE" viewport's settings. */
    get viewport() {
      const { reals, ints } = room(0);
      this.#check(wasm._dxf_wasm_get_viewport(this.#live(), scratch + REALS, scratch + INTS));
      return Object.fromEntries([...VIEWPORT_REALS.map((key, i) => [key, reals[i]]),
                                 ...VIEWPORT_INTEGERS.map((key, i) => [key, ints[i]])]);
    }

    /** Changes the settings given, keeping the others. */
    setViewport(settings) {
      const merged = changed(this.viewport, settings);
      const { reals, ints } = views;
      VIEWPORT_REALS.forEach((key, i) => { reals[i] = real(merged[key], key); });
      VIEWPORT_INTEGERS.forEach((key, i) => { ints[i] = int16(merged[key], key); });
      return this.#call(wasm._dxf_wasm_set_viewport, scratch + REALS, scratch + INTS);
    }

    // --- What every entity takes: layer, color, linetype, thickness.
    get entityProperties() {
      const { reals, ints } = room(0);
      wasm._dxf_wasm_get_entity_properties(this.#live(), scratch + REALS, scratch + INTS);
      return { layer: textAt(ints[1]), color: ints[0], linetype: textAt(ints[2]), thickness: reals[0] };
    }

    /** Changes the properties given, keeping the others, for the entities written from here on. */
    setEntityProperties(properties) {
      const given = properties.layer !== undefined && properties.color !== undefined &&
        properties.linetype !== undefined && properties.thickness !== undefined;
      const { layer, color, linetype, thickness } =
        given ? checkFields(ENTITY_PROPERTIES, properties) : changed(this.entityProperties, properties);
      const [l, t] = texts(layer, linetype);
      return this.#call(wasm._dxf_drawing_entity_properties, l, int16(color, 'color'), t, real(thickness, 'thickness'));
    }

    // --- Text and attribute defaults: everything of a TEXT, an ATTDEF or an ATTRIB but its
    // place and strings.
    resetTextDefaults() { return this.#call(wasm._dxf_drawing_reset_text_defaults); }
    get textDefaults() { return this.#getDefaults(wasm._dxf_wasm_get_text_defaults, TEXT_INTEGERS); }
    setTextDefaults(defaults) {
      return this.#setDefaults(wasm._dxf_wasm_set_text_defaults, TEXT_INTEGERS, changed(this.textDefaults, defaults));
    }
    get attributeDefaults() { return this.#getDefaults(wasm._dxf_wasm_get_attribute_defaults, ATTRIBUTE_INTEGERS); }
    setAttributeDefaults(defaults) {
      return this.#setDefaults(wasm._dxf_wasm_set_attribute_defaults, ATTRIBUTE_INTEGERS,
                               changed(this.attributeDefaults, defaults));
    }

    #getDefaults(get, integers) {
      const { reals, ints } = room(0);
      this.#check(get(this.#live(), scratch + REALS, scratch + INTS));
      const defaults = {};
      DEFAULTS_REALS.forEach((key, i) => { defaults[key] = reals[i]; });
      integers.forEach((key, i) => { defaults[key] = ints[i]; });
      defaults.styleName = textAt(ints[integers.length]);
      return defaults;
    }

    #setDefaults(set, integers, merged) {
      const [style] = texts(merged.styleName);
      const { reals, ints } = views;
      DEFAULTS_REALS.forEach((key, i) => { reals[i] = real(merged[key], key); });
      integers.forEach((key, i) => { ints[i] = int16(merged[key], key); });
      ints[integers.length] = style;
      return this.#call(set, scratch + REALS, scratch + INTS);
    }

    // --- The sections.
    headerSection() { return this.#call(wasm._dxf_drawing_header_section); }
    tablesSection() { return this.#call(wasm._dxf_drawing_tables_section); }
    /** 0 SECTION and 2 with the name. */
    beginSection(name) { return this.#call(wasm._dxf_drawing_begin_section, ...texts(name)); }
    /** 0 ENDSEC. */
    endSection() { return this.#call(wasm._dxf_drawing_end_section); }
    /** The OBJECTS section of the later releases, and 0 EOF. */
    end() { return this.#call(wasm._dxf_drawing_end); }

    // --- The entities, each with the current entity properties.
    line(x1, y1, x2, y2) {
      return this.#call(wasm._dxf_drawing_line, real(x1, 'x1'), real(y1, 'y1'), real(x2, 'x2'), real(y2, 'y2'));
    }
    circle(x, y, z, radius) {
      return this.#call(wasm._dxf_drawing_circle, real(x, 'x'), real(y, 'y'), real(z, 'z'), real(radius, 'radius'));
    }
    arc(x, y, radius, startAngle, endAngle) {
      return this.#call(wasm._dxf_drawing_arc, real(x, 'x'), real(y, 'y'), real(radius, 'radius'),
                        real(startAngle, 'startAngle'), real(endAngle, 'endAngle'));
    }
    point(x, y) { return this.#call(wasm._dxf_drawing_point, real(x, 'x'), real(y, 'y')); }
    /** The four corners: x1, y1, x2, y2, x3, y3, x4, y4. */
    trace(...corners) { return this.#corners(wasm._dxf_drawing_trace, corners); }
    solid(...corners) { return this.#corners(wasm._dxf_drawing_solid, corners); }
    #corners(fn, corners) {
      if (corners.length !== 8) throw new RangeError('dxfconvert: four corners take eight coordinates');
      const { reals } = room(0);
      corners.forEach((c, i) => { reals[i] = real(c, 'a corner coordinate'); });
      return this.#call(fn, scratch + REALS);
    }
    text(x, y, z, text) {
      return this.#call(wasm._dxf_drawing_text, real(x, 'x'), real(y, 'y'), real(z, 'z'), ...texts(text));
    }
    attdef(x, y, z, defaultValue, prompt, tag) {
      return this.#call(wasm._dxf_drawing_attdef, real(x, 'x'), real(y, 'y'), real(z, 'z'),
                        ...texts(defaultValue, prompt, tag));
    }
    attrib(x, y, z, value, tag) {
      return this.#call(wasm._dxf_drawing_attrib, real(x, 'x'), real(y, 'y'), real(z, 'z'), ...texts(value, tag));
    }
    shape(name, x, y, size, rotation, xScale, obliqueAngle) {
      return this.#call(wasm._dxf_drawing_shape, ...texts(name), real(x, 'x'), real(y, 'y'), real(size, 'size'),
                        real(rotation, 'rotation'), real(xScale, 'xScale'), real(obliqueAngle, 'obliqueAngle'));
    }
    polyline(flags, startWidth = 0, endWidth = 0) {
      return this.#call(wasm._dxf_drawing_polyline, int16(flags, 'flags'), real(startWidth, 'startWidth'),
                        real(endWidth, 'endWidth'));
    }
    vertex(x, y, startWidth = 0, endWidth = 0, bulge = 0) {
      return this.#call(wasm._dxf_drawing_vertex, real(x, 'x'), real(y, 'y'), real(startWidth, 'startWidth'),
                        real(endWidth, 'endWidth'), real(bulge, 'bulge'));
    }
    seqend() { return this.#call(wasm._dxf_drawing_seqend); }

    /** An INSERT of a block; a scale of 0 is taken as given. */
    insert({ blockName, x = 0, y = 0, z = 0, xScale = 1, yScale = 1, zScale = 1, rotation = 0, attributesFollow = false,
             columnCount = 0, rowCount = 0, columnSpacing = 0, rowSpacing = 0 } = {}) {
      const [n] = texts(blockName);
      const { reals, ints } = views;
      reals.set([x, y, z, xScale, yScale, zScale, rotation, columnSpacing, rowSpacing].map((v) => real(v, 'an insert field')));
      ints.set([attributesFollow ? 1 : 0, int16(columnCount, 'columnCount'), int16(rowCount, 'rowCount'), n]);
      return this.#call(wasm._dxf_wasm_insert, scratch + REALS, scratch + INTS);
    }
    block(name, flags, x = 0, y = 0, z = 0) {
      return this.#call(wasm._dxf_drawing_block, ...texts(name), int16(flags, 'flags'), real(x, 'x'), real(y, 'y'),
                        real(z, 'z'));
    }
    endblk() { return this.#call(wasm._dxf_drawing_endblk); }

    // --- Groups of the program's own, each value of its code's kind in the drawing's release.
    groupString(code, text) { return this.#call(wasm._dxf_drawing_string, groupCode(code), ...texts(text)); }
    groupReal(code, value) { return this.#call(wasm._dxf_drawing_real, groupCode(code), real(value, 'the value')); }
    groupInt16(code, value) { return this.#call(wasm._dxf_drawing_int16, groupCode(code), int16(value, 'the value')); }
    groupInt32(code, value) {
      return this.#call(wasm._dxf_drawing_int32, groupCode(code), integer(value, 'the value', -2147483648, 2147483647));
    }
    /** A bigint, or a number that is a safe integer. */
    groupInt64(code, value) {
      if (typeof value === 'number') value = BigInt(integer(value, 'the value', Number.MIN_SAFE_INTEGER, Number.MAX_SAFE_INTEGER));
      if (typeof value !== 'bigint' || BigInt.asIntN(64, value) !== value) {
        throw new RangeError(`dxfconvert: the value must be a 64-bit integer, not ${value}`);
      }
      const low = Number(BigInt.asUintN(32, value));
      const high = Number(BigInt.asIntN(32, value >> 32n));
      return this.#call(wasm._dxf_wasm_int64, groupCode(code), low, high);
    }
    groupBool(code, value) {
      if (typeof value !== 'boolean') throw new TypeError('dxfconvert: the value must be true or false');
      return this.#call(wasm._dxf_drawing_bool, groupCode(code), value ? 1 : 0);
    }
    /** Binary data: a Uint8Array (a Buffer is one), an ArrayBuffer or another view. */
    groupBytes(code, bytes) {
      const data = bytes instanceof ArrayBuffer ? new Uint8Array(bytes)
        : ArrayBuffer.isView(bytes) ? new Uint8Array(bytes.buffer, bytes.byteOffset, bytes.byteLength) : null;
      if (data === null) throw new TypeError('dxfconvert: binary data must be a Uint8Array, a Buffer or an ArrayBuffer');
      room(data.length);
      wasm.HEAPU8.set(data, scratch + TEXTS);
      return this.#call(wasm._dxf_drawing_bytes, groupCode(code), scratch + TEXTS, data.length);
    }

    /**
     * Ends the drawing's output and gives its bytes; the drawing is finished and its memory in
     * the module given back. A drawing that failed throws its DrawingError again.
     */
    toBytes() {
      if (this.#failure !== null) throw this.#failure;
      this.#call(wasm._dxf_drawing_close);
      const bytes = this.#takeBytes();
      this.free();
      return bytes;
    }

    /** Gives the drawing's memory in the module back without its bytes. */
    free() {
      if (this.#handle === 0) return;
      handles?.unregister(this);
      wasm._dxf_drawing_free(this.#handle);
      this.#handle = 0;
    }
  }

  // The entity properties' fields, for changes that give all of them.
  const ENTITY_PROPERTIES = { layer: '', color: 0, linetype: '', thickness: 0 };
  // The records' fields in the order wasm_drawing.cpp takes them.
  const VIEWPORT_REALS = ['viewCenterX', 'viewCenterY', 'snapBaseX', 'snapBaseY', 'snapSpacingX', 'snapSpacingY',
    'gridSpacingX', 'gridSpacingY', 'viewDirectionX', 'viewDirectionY', 'viewDirectionZ', 'viewTargetX', 'viewTargetY',
    'viewTargetZ', 'viewHeight', 'aspectRatio', 'lensLength', 'frontClip', 'backClip', 'snapRotation', 'viewTwist'];
  const VIEWPORT_INTEGERS = ['viewMode', 'circleZoom', 'fastZoom', 'ucsIcon', 'snapOn', 'gridOn', 'snapStyle', 'snapIsopair'];
  const DEFAULTS_REALS = ['height', 'rotation', 'widthFactor', 'obliqueAngle', 'alignmentX', 'alignmentY', 'alignmentZ'];
  const TEXT_INTEGERS = ['justification', 'generationFlags'];
  const ATTRIBUTE_INTEGERS = ['attributeFlags', 'justification', 'fieldLength', 'generationFlags'];

  Drawing.DrawingError = DrawingError;
  return { Drawing, DrawingError };
}

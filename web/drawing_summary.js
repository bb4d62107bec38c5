// What the page shows of a converted drawing, read from its ASCII side: the release and form its
// opening names, and the preview of its model space: every entity drawn as a CAD viewer draws it,
// blocks expanded, in its colours, on its layers. The ASCII may arrive in chunks of any size; the
// preview's memory is held to its limits whatever the drawing's size, and it says what it left
// out. A plain script, for the page's worker, after ascii_groups.js, colour_table.js,
// shape_kinds.js, mtext_plain.js, spline_points.js, entity_geometry.js and block_expander.js.

const RELEASE_NAMES = {
  AC1009: 'R11/R12', AC1010: 'R11/R12', AC1011: 'R11/R12', AC1012: 'R13', AC1014: 'R14',
  AC1015: 'R2000', AC1018: 'R2004', AC1021: 'R2007', AC1024: 'R2010', AC1027: 'R2013', AC1032: 'R2018',
};

// What the preview keeps at most: its shapes, the numbers they are made of, the characters of
// its texts, the numbers of the blocks it holds to expand, the groups of one entity, and the
// primitives it visits expanding blocks (a MINSERT of a MINSERT multiplies quickly).
const PREVIEW_LIMITS = {
  shapes: 500000, numbers: 8000000, textCharacters: 2000000, blockNumbers: 8000000,
  entityGroups: 2000000, visits: 20000000,
};

// The release and form the drawing's opening names: 0 SECTION, 2 HEADER, 9 $ACADVER, 1 ACnnnn
// after any 999 comments.
function releaseOf(bytes) {
  const expected = [[0, 'SECTION'], [2, 'HEADER'], [9, '$ACADVER']];
  let matched = 0;
  let seen = 0;
  let found = null;
  const reader = startGroupReader((code, value) => {
    if (++seen > 16) return false;
    if (code === 999 && matched === 0) return true;
    if (matched < 3) {
      if (code !== expected[matched][0] || value.trim() !== expected[matched][1]) return false;
      ++matched;
      return true;
    }
    const version = value.trim();
    if (code === 1 && /^AC\d{4}$/.test(version) && version >= 'AC1009') {
      const release = RELEASE_NAMES[version] ?? 'a later release';
      const form = version <= 'AC1011' ? '1-byte group codes' : '2-byte group codes';
      found = { version, release, form };
    }
    return false;
  });
  reader.add(bytes.subarray(0, 4096));
  if (bytes.length <= 4096) reader.finish();
  return found ?? { version: '', release: 'Release 10', form: 'release 10 groups' };
}

// A text value as its characters: the drawing's bytes are UTF-8 from R2007 on, and in many
// drawings of earlier releases too; bytes that are not UTF-8 are one byte a character.
const utf8 = new TextDecoder('utf-8', { fatal: true });
function decodeText(text) {
  if (!/[\x80-\xff]/.test(text)) return text;
  try {
    return utf8.decode(Uint8Array.from(text, (c) => c.charCodeAt(0)));
  } catch {
    return text;
  }
}

// How many numbers a block's primitive holds, for the limit of what the blocks keep.
function primitiveSize(p) {
  if (p.kind === 'path') return 8 + p.loops.reduce((sum, loop) => sum + loop.length, 0);
  if (p.kind === 'insert') return 16 + p.attribs.reduce((sum, a) => sum + primitiveSize(a), 0);
  return 12 + (p.text?.length ?? 0);
}

// An entity is complete: a VERTEX joins its POLYLINE and an ATTRIB its INSERT until their SEQEND;
// anything else is drawn where it stands (model space) or kept in its block.
function takeEntity(state, e) {
  const { reading } = state;
  if (e.type === 'VERTEX' && reading.polyline !== null) { reading.polyline.vertices.push(e); return; }
  if (e.type === 'ATTRIB' && reading.insert !== null) { reading.insert.attribs.push(...entityShapes(e, decodeText)); return; }
  closeSequences(state);
  if (e.type === 'SEQEND') return;
  if (e.type === 'POLYLINE') { e.vertices = []; reading.polyline = e; return; }
  if (e.type === 'INSERT' && numberAt(e, 66) === 1) { e.attribs = []; reading.insert = e; return; }
  deliver(state, e);
}

function closeSequences(state) {
  const { reading } = state;
  const open = reading.polyline ?? reading.insert;
  reading.polyline = null;
  reading.insert = null;
  if (open !== null) deliver(state, open);
}

function deliver(state, e) {
  const { reading, drawing, list } = state;
  if (e.counted) { deliverCounted(state, e); return; }
  const shapes = entityShapes(e, decodeText);
  if (reading.block !== null) {
    // A block's attribute definitions are drawn by its references' attributes, not themselves.
    if (e.type === 'ATTDEF') return;
    for (const p of shapes) {
      const size = primitiveSize(p);
      if (state.blockNumbers + size > list.limits.blockNumbers) { list.blocksCut = true; continue; }
      state.blockNumbers += size;
      reading.block.items.push(p);
    }
  } else if (reading.section === 'ENTITIES' && numberAt(e, 67) !== 1) {
    placeEntity(list, drawing, shapes);
  }
}

// Once the preview is full, an entity of model space that is no block reference is only counted,
// and only the groups that count are kept of it: its layer, its space, an attribute's flags.
const COUNTED_GROUPS = new Set([8, 67, 70]);
const countedOnly = (state, type) => state.list.full && state.reading.section === 'ENTITIES'
  && type !== 'INSERT' && type !== 'DIMENSION';

function deliverCounted(state, e) {
  if (state.reading.section !== 'ENTITIES' || numberAt(e, 67) === 1) return;
  const invisible = e.type === 'ATTRIB' && (numberAt(e, 70) & 1) === 1;
  countEntity(state.list, state.drawing, e.type, textAt(e, 8, '0').trim(), invisible);
}

// A group 0 ends the record before it (a layer, a block's opening or end, an entity) and begins
// the next, of type `type`. false at the EOF, where the drawing ends.
function nextRecord(state, type) {
  const { reading, drawing } = state;
  if (reading.layer !== null) {
    const { name, colour, flags, rgb } = reading.layer;
    drawing.layers.set(name, { colour, rgb, off: colour < 0, frozen: (flags & 1) === 1 });
    reading.layer = null;
  }
  if (reading.entity !== null) takeEntity(state, reading.entity);
  reading.entity = null;
  if (type === 'SECTION') {
    reading.expectSectionName = true;
  } else if (type === 'ENDSEC') {
    closeSequences(state);
    reading.section = '';
  } else if (type === 'EOF') {
    closeSequences(state);
    return false;
  } else if (reading.section === 'TABLES') {
    if (type === 'LAYER') reading.layer = { name: '', colour: 7, flags: 0, rgb: null };
  } else if (reading.section === 'BLOCKS' && (type === 'BLOCK' || type === 'ENDBLK')) {
    closeSequences(state);
    if (reading.block !== null && type === 'ENDBLK') drawing.blocks.set(reading.block.name, reading.block);
    reading.block = type === 'BLOCK' ? { name: '', base: [0, 0], items: [] } : null;
    reading.blockOpening = type === 'BLOCK';
  } else if (reading.section === 'ENTITIES' || (reading.section === 'BLOCKS' && reading.block !== null)) {
    reading.blockOpening = false;
    reading.entity = { type, codes: [], values: [], counted: countedOnly(state, type) };
  }
  return true;
}

// A group other than 0: a section's name, the release, a layer's or a block's, or an entity's.
function readGroup(state, code, value) {
  const { reading } = state;
  if (reading.expectSectionName) {
    if (code === 2) reading.section = value.trim();
    reading.expectSectionName = false;
  } else if (reading.entity !== null) {
    if (reading.entity.counted && !COUNTED_GROUPS.has(code)) return;
    if (reading.entity.codes.length < state.list.limits.entityGroups) {
      reading.entity.codes.push(code);
      reading.entity.values.push(value);
    } else {
      state.list.entitiesCut = true;
    }
  } else if (reading.layer !== null) {
    if (code === 2) reading.layer.name = value.trim();
    else if (code === 62) reading.layer.colour = Number.parseInt(value, 10) || 7;
    else if (code === 70) reading.layer.flags = Number.parseInt(value, 10) || 0;
    else if (code === 420) reading.layer.rgb = (Number.parseInt(value, 10) || 0) & 0xffffff;
  } else if (reading.blockOpening) {
    if (code === 2) reading.block.name = value.trim();
    else if (code === 10) reading.block.base[0] = Number.parseFloat(value) || 0;
    else if (code === 20) reading.block.base[1] = Number.parseFloat(value) || 0;
  }
}

// The preview of an ASCII drawing given in chunks: add(bytes) for each, in order, then finish()
// for the preview: { shapes (web/shape_kinds.js), texts, layers (names), extents (of what is
// drawn), count (the shapes of the model space), drawn (those kept), leftOut, truncated, kinds
// (the count of each entity type drawn) }. `limits` overrides any of PREVIEW_LIMITS.
function startPreview(limits = {}) {
  const list = startShapeList({ ...PREVIEW_LIMITS, ...limits });
  const state = {
    list, drawing: { layers: new Map(), blocks: new Map() }, blockNumbers: 0,
    reading: { section: '', expectSectionName: false, entity: null, layer: null, block: null,
      blockOpening: false, polyline: null, insert: null },
  };
  let ended = false;
  const reader = startGroupReader((code, value) => {
    if (code !== 0) { readGroup(state, code, value); return true; }
    ended = !nextRecord(state, value.trim());
    return !ended;
  });
  return {
    add(bytes) { reader.add(bytes); },
    finish() {
      reader.finish();
      if (!ended) {
        if (state.reading.entity !== null) takeEntity(state, state.reading.entity);
        state.reading.entity = null;
        closeSequences(state);
      }
      const leftOut = list.leftOut;
      return {
        shapes: list.numbers.slice(0, list.length), texts: list.texts, layers: list.layerNames,
        extents: list.box, count: list.count, drawn: list.drawn, leftOut,
        truncated: leftOut > 0 || Boolean(list.incomplete || list.blocksCut || list.entitiesCut), kinds: list.kinds,
      };
    },
  };
}

// The preview of a whole ASCII drawing at once.
function previewOf(bytes, limits) {
  const preview = startPreview(limits);
  preview.add(bytes);
  return preview.finish();
}

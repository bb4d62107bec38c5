// Composes a binary drawing of about MEGABYTES (10^6 bytes) with the npm package's Drawing,
// of generate_drawing's shape (the same tables, blocks and mix of entities, from its own
// random numbers), and writes it to OUT: for timing the writer in JavaScript as a whole
// process against generate_drawing, the C++ writer, on one core:
//
//   node bench/compose_site_drawing.mjs PACKAGE_DIR OUT MEGABYTES [SEED]   (PACKAGE_DIR: build-wasm/js/package)
//
// The drawing is composed in memory, so its size is not known as it grows: a first drawing of
// a few thousand entities gives the bytes an entity takes, and the drawing has as many entities
// as the size asks for.

import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const [packageDir, output, megabytes, seedText = '10'] = process.argv.slice(2);
if (!megabytes) {
  console.error('usage: node bench/compose_site_drawing.mjs PACKAGE_DIR OUT MEGABYTES [SEED]');
  process.exit(2);
}
const { Drawing } = await import(pathToFileURL(join(packageDir, 'index.mjs')).href);

const ORIGIN_X = 10000;
const ORIGIN_Y = 20000;
const SIZE = 4000;
const PREDEFINED = ['DASHED', 'HIDDEN', 'CENTER', 'PHANTOM', 'DOT', 'DASHPOT', 'BORDER'];

// splitmix64's mixing on a 32-bit state (xorshift32*): fast, and the same seed gives the same
// drawing.
function site(seed) {
  let state = (seed >>> 0) || 1;
  const uniform01 = () => {
    state ^= state << 13; state >>>= 0;
    state ^= state >>> 17;
    state ^= state << 5; state >>>= 0;
    return state / 4294967296;
  };
  const uniform = (low, high) => low + (high - low) * uniform01();
  const micrometres = (value) => Math.round(value * 1e6) / 1e6;
  return {
    uniform,
    pick: (count) => Math.floor(uniform01() * count),
    chance: (p) => uniform01() < p,
    micrometres,
    coordinate: (origin) => micrometres(origin + uniform(0, SIZE)),
    anyMagnitude: () => (uniform01() < 0.5 ? -1 : 1) * 10 ** uniform(-6, 9),
  };
}

const LAYERS = ['0', 'DEFPOINTS'];
for (const discipline of ['A-WALL', 'A-DOOR', 'A-GLAZ', 'C-ROAD', 'C-CURB', 'C-TOPO', 'E-LITE', 'L-PLNT', 'P-SANR',
  'S-GRID', 'V-SITE', 'G-ANNO']) {
  for (let i = 1; i <= 3; ++i) LAYERS.push(`${discipline}-${i}`);
}
const WORDS = ['Plot', 'Drain', 'Manhole', 'Kerb', 'Footpath', 'Retaining wall', 'Gate'];

function open(s) {
  const d = new Drawing();
  d.headerPoint('$EXTMIN', ORIGIN_X, ORIGIN_Y).headerPoint('$EXTMAX', ORIGIN_X + SIZE, ORIGIN_Y + SIZE)
    .headerPoint('$LIMMIN', ORIGIN_X, ORIGIN_Y).headerPoint('$LIMMAX', ORIGIN_X + SIZE, ORIGIN_Y + SIZE).headerSection();
  d.addLinetype({ name: 'CONTINUOUS', description: 'Solid line', flags: 64 }).addPredefinedLinetypes();
  LAYERS.forEach((name, i) => d.addLayer(name, { color: 1 + s.pick(255), linetype: i % 4 === 0 ? PREDEFINED[i % 7] : 'CONTINUOUS' }));
  d.addStyle({ name: 'STANDARD', lastHeight: 2.5, font: 'txt' });
  d.addStyle({ name: 'ANNOTATION', height: 1.8, widthFactor: 0.8, lastHeight: 1.8, font: 'romans' });
  d.tablesSection();
  d.beginSection('BLOCKS').setEntityProperties({ layer: '0', color: 0, linetype: 'BYBLOCK', thickness: 0 });
  d.block('DOOR', 0).line(0, 0, 0.9, 0).arc(0, 0, 0.9, 0, 90).endblk();
  d.block('TREE', 0).circle(0, 0, 0, 2.5).circle(0, 0, 0, 0.3).endblk();
  d.block('SURVEY-POINT', 2).point(0, 0).circle(0, 0, 0, 0.25).resetTextDefaults()
    .setAttributeDefaults({ height: 0.5, rotation: 0 })
    .attdef(0.4, 0.4, 0, '0.000', 'Elevation', 'ELEV').attdef(0.4, -0.4, 0, '', 'Point number', 'NUMBER').endblk();
  return d.endSection().beginSection('ENTITIES');
}

function label(s) {
  let text = `${WORDS[s.pick(7)]} ${1 + s.pick(9999)}`;
  if (s.chance(0.02)) {
    while (text.length < 300) text += ' - existing services to be located by hand before excavation';
  }
  return text;
}

function entity(d, s) {
  d.setEntityProperties({ layer: LAYERS[s.pick(LAYERS.length)], color: s.chance(0.8) ? 256 : 1 + s.pick(255),
                          linetype: s.chance(0.9) ? 'BYLAYER' : 'DASHED', thickness: s.chance(0.9) ? 0 : s.anyMagnitude() });
  const kind = s.uniform(0, 100);
  const x = s.coordinate(ORIGIN_X);
  const y = s.coordinate(ORIGIN_Y);
  if (kind < 40) {
    d.line(x, y, s.micrometres(x + s.uniform(-100, 100)), s.micrometres(y + s.uniform(-100, 100)));
  } else if (kind < 54) {
    const start = s.uniform(0, 360);
    d.arc(x, y, s.uniform(0.1, 250), start, (start + s.uniform(1, 359)) % 360);
  } else if (kind < 66) {
    d.circle(x, y, 0, s.micrometres(s.uniform(0.05, 40)));
  } else if (kind < 80) {
    const wide = s.chance(0.2);
    d.polyline(s.chance(0.3) ? 1 : 0, wide ? s.anyMagnitude() : 0, 0);
    let vx = x;
    let vy = y;
    for (let i = 3 + s.pick(12); i > 0; --i) {
      d.vertex(vx, vy, wide ? s.uniform(0, 2) : 0, 0, s.chance(0.7) ? 0 : s.anyMagnitude());
      vx = s.micrometres(vx + s.uniform(-50, 50));
      vy = s.micrometres(vy + s.uniform(-50, 50));
    }
    d.seqend();
  } else if (kind < 89) {
    d.resetTextDefaults().setTextDefaults({ height: s.chance(0.5) ? 1.8 : 2.5, rotation: s.chance(0.6) ? 0 : s.uniform(0, 360),
      styleName: s.chance(0.5) ? 'STANDARD' : 'ANNOTATION', justification: s.pick(3),
      alignmentX: s.coordinate(ORIGIN_X), alignmentY: s.coordinate(ORIGIN_Y), alignmentZ: 0 });
    d.text(x, y, 0, label(s));
  } else if (kind < 95) {
    const block = s.pick(3);
    const scale = block === 1 ? s.uniform(0.5, 3) : 1;
    d.insert({ blockName: ['DOOR', 'TREE', 'SURVEY-POINT'][block], x, y, rotation: s.uniform(0, 360),
               xScale: scale, yScale: scale, zScale: scale, attributesFollow: block === 2 });
    if (block === 2) {
      d.resetTextDefaults().setAttributeDefaults({ height: 0.5, rotation: 0 });
      d.attrib(x + 0.4, y + 0.4, 0, s.uniform(-20, 400).toFixed(3), 'ELEV');
      d.attrib(x + 0.4, y - 0.4, 0, String(1 + s.pick(99999)), 'NUMBER').seqend();
    }
  } else if (kind < 98) {
    d.point(s.anyMagnitude(), s.anyMagnitude());
  } else {
    const a = s.uniform(0, 2 * Math.PI);
    const r = s.uniform(0.5, 5);
    const [c, n] = [r * Math.cos(a), r * Math.sin(a)];
    d.solid(x, y, x + c, y + n, x - n, y + c, x + c - n, y + n + c);
  }
}

function compose(entities, seed) {
  const s = site(seed);
  const d = open(s);
  for (let i = 0; i < entities; ++i) entity(d, s);
  return d.endSection().groupString(0, 'EOF').toBytes();
}

const SAMPLE = 4000;
const sampled = compose(SAMPLE, Number(seedText));
const perEntity = sampled.length / SAMPLE;
writeFileSync(output, compose(Math.ceil(Number(megabytes) * 1e6 / perEntity), Number(seedText)));

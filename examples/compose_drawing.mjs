// compose_drawing.mjs: a tour of the drawing writer in JavaScript, with the npm package.
//
// It composes the drawing that the C++ example compose_drawing composes, byte for byte, a
// bracket plate with a title block, and writes it to the file named on its command line:
//
//     node compose_drawing.mjs plate.dxf                            (release 10, binary)
//     node compose_drawing.mjs --release AC1032 plate.dxf           (the same drawing, R2018)
//     node compose_drawing.mjs --release AC1021 --ascii plate.dxf   (R2007, in ASCII)
//
// --r2000 is --release AC1015. It needs the package installed beside it (npm install dxfconvert).
//
// A Drawing is composed in the order its file is laid out: the HEADER section from the header
// variables, the TABLES section from the linetypes, layers and text styles added, the sections
// the program writes itself (here BLOCKS and ENTITIES), then end(); toBytes() gives the file's
// bytes. The release and the encoding (binary or ASCII) are chosen when the drawing is made;
// nothing else changes. Texts are JavaScript strings: "Ø" and "°" reach an R2000 or R2004
// drawing in its code page, ANSI_1252, and the later ones as UTF-8.
//
// Each entity takes the entity properties and text defaults the drawing holds when it is
// written. A call the writer refuses throws a DrawingError with the writer's message and code.

import { writeFileSync } from 'node:fs';
import { Drawing } from 'dxfconvert';

// --- The tables. Everything an entity names by its group 6 (linetype), 7 (text style) or 8
// (layer) should be in the tables, so it is added before tablesSection(). The section writes
// its tables as VPORT, STYLE, LTYPE, LAYER whatever the order they were added in.
function addTables(drawing) {
  // The seven predefined linetypes; a drawing holds only those it adds.
  drawing.addPredefinedLinetypes();
  // A solid line is a pattern with no elements at all.
  drawing.addLinetype({ name: 'CONTINUOUS', description: 'Solid line' });

  // Layers: a name, flags (0: on and thawed), a color number, the linetype by name.
  drawing.addLayer('0', { color: 7, linetype: 'CONTINUOUS' });
  drawing.addLayer('OUTLINE', { color: 7, linetype: 'CONTINUOUS' });
  drawing.addLayer('HIDDEN', { color: 1, linetype: 'HIDDEN' });
  drawing.addLayer('CENTERLINES', { color: 3, linetype: 'CENTER' });
  drawing.addLayer('NOTES', { color: 2, linetype: 'DASHED' });

  // Blocks by name: the later releases list each block's record in their tables.
  drawing.addBlock('TITLE');

  // A text style; a fixed height of 0 asks for a height with each text.
  drawing.addStyle({ name: 'NOTES', height: 0, lastHeight: 0.25, font: 'romans' });
  // The shape file a SHAPE entity draws from: a style entry of flags 1, with no name.
  drawing.addStyle({ name: '', flags: 1, lastHeight: 1, font: 'symbols' });

  // Where a viewer looks first: the plate, with the grid on.
  drawing.setViewport({ viewCenterX: 6, viewCenterY: 4.5, viewHeight: 10, aspectRatio: 1.5,
                        gridSpacingX: 0.5, gridSpacingY: 0.5, gridOn: 1 });
}

// Color 256 and linetype "BYLAYER": the entity takes both from its layer.
function useLayer(drawing, layer) {
  drawing.setEntityProperties({ layer, color: 256, linetype: 'BYLAYER', thickness: 0 });
}

// --- BLOCKS: a block's entities stand between BLOCK and ENDBLK. An ATTDEF is a field that
// each insert of the block fills in with an ATTRIB of the same tag.
function writeBlocks(drawing) {
  drawing.beginSection('BLOCKS');
  useLayer(drawing, '0');
  // Flags 2: the block has attribute definitions; its base point is its origin.
  drawing.block('TITLE', 2, 0, 0, 0);
  drawing.line(0, 0, 4, 0).line(4, 0, 4, 1).line(4, 1, 0, 1).line(0, 1, 0, 0);
  // resetTextDefaults() (before this section) gave the defaults a starting point, rotation 45
  // degrees among them, which the drawing changes where it wants something else.
  drawing.setAttributeDefaults({ height: 0.25, rotation: 0, attributeFlags: 0, styleName: 'NOTES' });
  drawing.attdef(0.2, 0.4, 0, 'UNTITLED', 'Drawing title', 'TITLE');
  drawing.setTextDefaults({ height: 0.18, rotation: 0, styleName: 'NOTES' });
  drawing.text(0.2, 0.1, 0, 'HOLES \u00D8 6, CHAMFER 45\u00B0');
  drawing.endblk();
  drawing.endSection();
}

// --- ENTITIES.
function writeEntities(drawing) {
  drawing.beginSection('ENTITIES');
  useLayer(drawing, 'OUTLINE');
  drawing.line(1, 1, 11, 1);
  drawing.circle(3, 4, 0, 0.75);
  drawing.arc(9, 4, 1.5, 0, 180);  // angles in degrees
  drawing.point(6, 4);
  drawing.trace(1, 7, 11, 7, 1, 7.1, 11, 7.1);  // a wide line: its four corners
  drawing.solid(5.5, 2, 6.5, 2, 5.5, 3, 6.5, 3);  // a filled quadrilateral

  useLayer(drawing, 'NOTES');
  drawing.setTextDefaults({ height: 0.25, rotation: 0, styleName: 'NOTES' });
  drawing.text(1, 8, 0, 'BRACKET PLATE, 6 MM STEEL');
  // A symbol by name from the shape file: size, rotation, x scale, slant.
  drawing.shape('ARROW', 6, 6, 0.5, 90, 1, 0);

  // A POLYLINE, a VERTEX for each point and a SEQEND. Flags 1 close it; a bulge of 1 makes the
  // segment from that vertex a half circle.
  useLayer(drawing, 'HIDDEN');
  drawing.polyline(1, 0, 0);
  drawing.vertex(2, 2, 0, 0, 0).vertex(4, 2, 0, 0, 1).vertex(4, 3, 0, 0, 0).vertex(2, 3, 0, 0, 0);
  drawing.seqend();

  // The title block, with an ATTRIB for its ATTDEF and a SEQEND after them.
  useLayer(drawing, '0');
  drawing.insert({ blockName: 'TITLE', x: 8, y: 0, attributesFollow: true });
  drawing.attrib(8.2, 0.4, 0, 'BRACKET PLATE', 'TITLE');
  drawing.seqend();
  drawing.endSection();
}

// The command line: [--release ACnnnn | --r2000] [--ascii] output_file.
function parseOptions(args) {
  const options = { release: 'AC1006', encoding: 'binary', output: null };
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === '--release' && i + 1 < args.length) options.release = args[++i];
    else if (args[i] === '--r2000') options.release = 'AC1015';
    else if (args[i] === '--ascii') options.encoding = 'ascii';
    else if (options.output === null && !args[i].startsWith('-')) options.output = args[i];
    else return null;
  }
  return options.output === null ? null : options;
}

const options = parseOptions(process.argv.slice(2));
if (options === null) {
  process.stderr.write('usage: compose_drawing [--release ACnnnn] [--ascii] output_file\n');
  process.exit(2);
}

const drawing = new Drawing({ release: options.release, encoding: options.encoding });
// The header: every variable has a default; set those that matter by name. The current layer
// and style are what a user of the drawing starts with, not what this program writes with.
drawing.headerPoint('$EXTMIN', 0, 0);
drawing.headerPoint('$EXTMAX', 12, 9);
drawing.headerPoint('$LIMMAX', 12, 9);
drawing.headerString('$TEXTSTYLE', 'NOTES');
drawing.headerSection();

addTables(drawing);
drawing.tablesSection();

drawing.resetTextDefaults();
writeBlocks(drawing);
writeEntities(drawing);

// The end of the drawing (and in the later releases its OBJECTS section), then its bytes.
drawing.end();
writeFileSync(options.output, drawing.toBytes());

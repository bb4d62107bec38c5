// The preview's shapes as the worker lists them and the page draws them: one flat list of
// numbers, each shape its kind, its colour (0xRRGGBB), the index of its layer in the preview's
// list of layers, then the numbers of its kind:
//   path     flags (1 closed, 2 filled, 4 shaded: a pattern's area, lightly filled), width (drawing units, 0 for the thinnest line), the
//            number of loops, then each loop: its number of points n and n points x, y
//   ellipse  centre x, y, axes u (x, y) and v (x, y), parameters t0 to t1 (radians): the points
//            centre + u cos t + v sin t
//   point    x, y
//   text     x, y, u (x, y) along the baseline and v (x, y) up, each one text height long (u
//            widened by the text's width factor), horizontal alignment (0 left, 1 centre,
//            2 right), vertical alignment (0 baseline, 1 bottom, 2 middle, 3 top), the index of
//            its words in the preview's list of texts (lines parted by line feeds)
// A plain script, of both the page and its worker.

const SHAPE = { path: 1, ellipse: 2, point: 3, text: 4 };

// A character of a text is taken to be this many text heights wide where its width is needed
// before it is drawn (its extents, where an MTEXT's lines wrap).
const TEXT_CHARACTER_WIDTH = 0.75;
// Lines of a text stand this many text heights apart.
const TEXT_LINE_SPACING = 5 / 3;

// How far above its alignment point (in text heights, along its v) a text's first baseline stands,
// for its vertical alignment and number of lines: below it (negative) when the text hangs from it.
function textFirstBaseline(valign, lines) {
  const total = 1 + (lines - 1) * TEXT_LINE_SPACING;
  if (valign === 0) return 0;
  if (valign === 3) return -1;
  return valign === 2 ? total / 2 - 1 : total - 1;
}

// The preview's shapes as the worker lists them and the page draws them: one flat list of
// numbers, each shape its kind, its colour (an ACI number) and then the numbers of its kind:
//   line      x1, y1, x2, y2
//   circle    x, y, radius
//   arc       x, y, radius, start angle, end angle (degrees, counter-clockwise)
//   polyline  the number of points n, 1 when it is closed (else 0), then n points x, y
//   point     x, y
//   text      x, y (where it stands)
// A plain script, of both the page and its worker.

const SHAPE = { line: 1, circle: 2, arc: 3, polyline: 4, point: 5, text: 6 };

// A spline approximated by points: by its control points, knots and weights where it has them
// (a B-spline, rational when weighted), else through its fit points (a Catmull-Rom curve). A
// plain script, of the page's worker.

// Samples per control point (or per fit point span).
const SPLINE_SAMPLES = 8;

// The point at parameter t of the B-spline of `degree` (de Boor), in homogeneous coordinates
// when weighted.
function deBoor(degree, knots, control, weights, span, t) {
  const d = [];
  for (let j = 0; j <= degree; ++j) {
    const i = j + span - degree;
    const w = weights[i] ?? 1;
    d.push([control[2 * i] * w, control[2 * i + 1] * w, w]);
  }
  for (let r = 1; r <= degree; ++r) {
    for (let j = degree; j >= r; --j) {
      const i = j + span - degree;
      const denominator = knots[i + degree - r + 1] - knots[i];
      const alpha = denominator === 0 ? 0 : (t - knots[i]) / denominator;
      for (let c = 0; c < 3; ++c) d[j][c] = (1 - alpha) * d[j - 1][c] + alpha * d[j][c];
    }
  }
  const [x, y, w] = d[degree];
  return w === 0 ? [x, y] : [x / w, y / w];
}

function controlSpline(degree, knots, control, weights) {
  const n = control.length / 2;
  const lo = knots[degree]; const hi = knots[n];
  if (!(hi > lo)) return control.slice();
  const steps = Math.min(4096, n * SPLINE_SAMPLES);
  const points = [];
  let span = degree;
  for (let s = 0; s <= steps; ++s) {
    const t = lo + (hi - lo) * s / steps;
    while (span < n - 1 && knots[span + 1] <= t) ++span;
    points.push(...deBoor(degree, knots, control, weights, span, t));
  }
  return points;
}

// Through the fit points, each span a Catmull-Rom segment (the ends repeated as their own
// neighbours).
function fitSpline(fit) {
  const n = fit.length / 2;
  if (n < 3) return fit.slice();
  const at = (i) => { const k = Math.max(0, Math.min(n - 1, i)); return [fit[2 * k], fit[2 * k + 1]]; };
  const points = [fit[0], fit[1]];
  for (let i = 0; i < n - 1; ++i) {
    const [p0, p1, p2, p3] = [at(i - 1), at(i), at(i + 1), at(i + 2)];
    for (let s = 1; s <= SPLINE_SAMPLES; ++s) {
      const t = s / SPLINE_SAMPLES; const t2 = t * t; const t3 = t2 * t;
      for (let c = 0; c < 2; ++c) {
        points.push(0.5 * (2 * p1[c] + (p2[c] - p0[c]) * t + (2 * p0[c] - 5 * p1[c] + 4 * p2[c] - p3[c]) * t2
          + (3 * p1[c] - p0[c] - 3 * p2[c] + p3[c]) * t3));
      }
    }
  }
  return points;
}

// degree, knots, control points [x, y, ...], weights, fit points [x, y, ...].
function splinePoints(degree, knots, control, weights, fit) {
  const n = control.length / 2;
  if (degree >= 1 && n > degree && knots.length === n + degree + 1) return controlSpline(degree, knots, control, weights);
  if (fit.length >= 4) return fitSpline(fit);
  return control.slice();
}

// The drawing colour index (ACI) as 0xRRGGBB. 1 to 9 are named colours; 10 to 249 run round the
// hue circle in steps of 15 degrees, each hue in five shades, full and pale; 250 to 255 are greys.
// A plain script, of the page's worker.

const ACI_NAMED = [0x000000, 0xff0000, 0xffff00, 0x00ff00, 0x00ffff, 0x0000ff, 0xff00ff, 0xffffff, 0x808080, 0xc0c0c0];
const ACI_GREYS = [0x000000, 0x656565, 0x666666, 0x999999, 0xcccccc, 0xffffff];
const ACI_SHADES = [255, 165, 127, 76, 38];

// The fraction of red, green and blue of a hue (degrees) at full saturation and value.
function hueFractions(hue) {
  const channel = (n) => {
    const k = (n + hue / 60) % 6;
    return 1 - Math.max(0, Math.min(1, k, 4 - k));
  };
  return [channel(5), channel(3), channel(1)];
}

function aciColourOf(index) {
  if (index >= 0 && index <= 9) return ACI_NAMED[index];
  if (index >= 250 && index <= 255) return ACI_GREYS[index - 250];
  if (!(index >= 10 && index <= 249)) return ACI_NAMED[7];
  const step = index - 10;
  const value = ACI_SHADES[(step % 10) >> 1];
  const pale = step % 2 === 1;
  const [r, g, b] = hueFractions(Math.floor(step / 10) * 15)
    .map((f) => Math.floor(pale ? value / 2 + f * value / 2 : f * value));
  return (r << 16) | (g << 8) | b;
}

const ACI_TABLE = Array.from({ length: 256 }, (unused, index) => aciColourOf(index));
function aciRgb(index) { return ACI_TABLE[index] ?? ACI_NAMED[7]; }

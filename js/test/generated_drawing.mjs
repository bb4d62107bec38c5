// The generated drawing of the tests of drawings larger than 4 GiB: lines in blocks of about
// 1 MiB, cycled, between a head and a tail, made as it is read.

// Blocks of about 1 MiB of lines on layers and in colours that vary from block to block, their
// numbers in every form the ASCII reader takes.
export function block(seed) {
  let text = '';
  for (let i = 0; text.length < 1 << 20; ++i) {
    const n = seed * 7919 + i;
    text += `  0\nLINE\n  8\nLAYER${n % 17}\n 62\n${n % 256}\n 10\n${(n % 1000) * 0.125}\n 20\n${-n / 7}\n` +
      ` 30\n${n % 3 === 0 ? '0.0' : `${n}e-3`}\n 11\n1e${n % 300}\n 21\n${n}\n 31\n-0.5\n`;
  }
  return Buffer.from(text, 'latin1');
}

export const BLOCKS = 5;
export const HEAD = '  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n';
export const TAIL = '  0\nENDSEC\n  0\nEOF\n';

// How many blocks follow the head in a drawing of `size` bytes and a little more.
export function blockCount(size, blockBytes) {
  return Math.max(0, Math.ceil((size - HEAD.length) / blockBytes));
}

// The drawing, `size` bytes and a little more: its chunks, each a fresh copy, generated on demand.
export function* drawing(size) {
  const blocks = Array.from({ length: BLOCKS }, (_, seed) => block(seed));
  yield Buffer.from(HEAD, 'latin1');
  const count = blockCount(size, blocks[0].length);
  for (let i = 0; i < count; ++i) yield Buffer.from(blocks[i % BLOCKS]);
  yield Buffer.from(TAIL, 'latin1');
}

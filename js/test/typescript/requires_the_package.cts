// The package from CommonJS, as a TypeScript user requires it: the same declarations type-check.

import dxf = require('dxfconvert');

export function toBinaryBoth(drawing: Uint8Array): [Uint8Array, Uint8Array] {
  const direction: dxf.Direction = dxf.detectDirection(drawing);
  if (direction !== 'toBinary') throw new Error('not an ASCII drawing');
  return [dxf.toBinary(drawing), dxf.default.toBinary(drawing)];
}

export async function fileToFile(input: string, output: string): Promise<dxf.Direction> {
  return (await dxf.convertFile(input, output, { direction: 'toAscii' })).direction;
}

// The drawing writer and the decoded text, required.
export function requiredPlate(): [string, number] {
  const drawing = new dxf.Drawing({ release: 'AC1015', encoding: 'ascii' });
  try {
    return [dxf.toAsciiText(drawing.end().toBytes()), drawing.entityProperties.color];
  } catch (error) {
    if (error instanceof dxf.DrawingError) throw new Error(`${error.code} ${error.report}`);
    throw error;
  }
}

// The example of the package's README, as a TypeScript user writes it: it must type-check
// against index.d.ts under --strict, and misuses below must not.

import dxfconvert, {
  ConversionError, Drawing, DrawingError, DxfConvertStream, convert, convertStream, detectDirection, toAscii, toAsciiAsync,
  toAsciiText, toBinary, version,
} from 'dxfconvert';
import type { Direction, TextDefaults } from 'dxfconvert';

export function roundTrip(drawing: Uint8Array): Uint8Array {
  const binary: Uint8Array = toBinary(drawing, { onProgress: (read: number, size: number) => void (read / size) });
  const found: Direction = detectDirection(binary.buffer);
  const { direction, output } = convert(binary);
  if (direction !== found) throw new Error('detected otherwise');
  try {
    return toAscii(output);
  } catch (error) {
    if (error instanceof ConversionError) {
      const fields: [string, number, number, string, string, Uint8Array] =
        [error.message, error.code, error.position, error.systemText, error.report, error.output];
      throw new Error(fields.join(' '));
    }
    throw error;
  }
}

export const viaDefault: Uint8Array = dxfconvert.toAscii(new ArrayBuffer(0));
export const shownVersion: string = `dxfconvert ${version} ${dxfconvert.version}`;

// Streams: a Web stream gives a Web stream, an async iterable an async iterable.
export function asAscii(file: Blob): ReadableStream<Uint8Array> {
  return file.stream().pipeThrough(new DxfConvertStream({ direction: 'toAscii' }));
}
export async function* chunksOf(parts: AsyncIterable<Uint8Array>): AsyncGenerator<Uint8Array> {
  for await (const part of convertStream(parts, { release: 'AC1015' })) yield part;
}
export const later: Promise<Uint8Array> = toAsciiAsync(new Uint8Array(0));

// @ts-expect-error a stream's direction is one of the two
convertStream([new Uint8Array(0)], { direction: 'both' });
// @ts-expect-error a drawing is bytes, not text
toAscii('  0\nEOF\n');
// @ts-expect-error there is no such direction
export const wrong: Direction = 'toPdf';

// The drawing writer, as its README shows it.
export function plate(): Uint8Array {
  const drawing = new Drawing({ release: 'AC1032', encoding: 'ascii' });
  drawing.headerPoint('$EXTMAX', 12, 9).headerSection();
  drawing.addPredefinedLinetypes().addLayer('OUTLINE', { color: 7 }).addBlock('TITLE').tablesSection();
  const defaults: TextDefaults = drawing.textDefaults;
  drawing.setTextDefaults({ height: defaults.height * 2 });
  drawing.beginSection('BLOCKS').block('TITLE', 0).endblk().endSection();
  drawing.beginSection('ENTITIES').setEntityProperties({ layer: 'OUTLINE' }).line(0, 0, 1, 1)
    .insert({ blockName: 'TITLE', x: 8 }).groupInt64(160, 5n).endSection().end();
  try {
    return drawing.toBytes();
  } catch (error) {
    if (error instanceof DrawingError) throw new Error(`${error.message} ${error.code} ${error.output.length}`);
    throw error;
  }
}
export const plateText: string = toAsciiText(plate());

// @ts-expect-error a drawing is binary or ASCII
new Drawing({ encoding: 'dxb' });
// @ts-expect-error an insert names its block
new Drawing().insert({ x: 1 });

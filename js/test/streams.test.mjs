// The package's stream conversions against the native programs: the same bytes from every kind
// of stream, chunked however; cut and failing streams with the programs' reports and the output
// written before them, delivered before the error; files by name; the async calls.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Readable } from 'node:stream';
import { pathToFileURL } from 'node:url';

import { programPath, runProgram } from './native_programs.mjs';

const packageDir = process.env.DXF_PACKAGE_DIR;
const sourceDir = process.env.DXF_SOURCE_DIR;
const dxf = await import(pathToFileURL(join(packageDir, 'index.node.mjs')).href);
// The browsers' entry, which has no worker threads: its streams convert in memory.
const inMemory = await import(pathToFileURL(join(packageDir, 'index.mjs')).href);
const ENTRIES = [['Node\'s entry', dxf], ['the browsers\' entry', inMemory]];

const read = (path) => new Uint8Array(readFileSync(path));
const ascii = (text) => new Uint8Array(Buffer.from(text, 'latin1'));
const joined = (parts) => new Uint8Array(Buffer.concat(parts));
const samples = ['floor_plan.dxf', 'bracket_r2000.dxf'].map((name) => [name, read(join(sourceDir, 'samples', name))]);

// `bytes` in chunks of `size` (the last one shorter), each in memory of its own.
function* chunked(bytes, size) {
  for (let at = 0; at < bytes.length; at += size) yield bytes.slice(at, at + size);
}

// What the stream conversion gives for `bytes` in chunks of `size`: its output's chunks joined,
// and the error it ended with (null when it completed).
async function streamed(bytes, size, options, entry = dxf) {
  const parts = [];
  try {
    for await (const part of entry.convertStream(chunked(bytes, size), options)) parts.push(part);
    return { output: joined(parts), error: null };
  } catch (error) {
    return { output: joined(parts), error };
  }
}

// The report fields a failed program run and a failed stream conversion share.
function assertReportAsProgram(error, program, label, entry = dxf) {
  assert.ok(error instanceof entry.ConversionError, `${label}: ${error}`);
  assert.equal(error.report, program.report, `${label}: report`);
}

test('every kind of stream gives the programs\' bytes, both ways, chunked however', async () => {
  for (const [entryName, entry] of ENTRIES) for (const [name, drawing] of samples) {
    const binary = runProgram('toBinary', drawing).output;
    const back = runProgram('toAscii', binary).output;
    for (const [direction, input, expected] of [['toBinary', drawing, binary], ['toAscii', binary, back]]) {
      for (const size of [1, 7, 4096, input.length]) {
        const label = `${entryName}: ${name} ${direction} in chunks of ${size}`;
        assert.deepEqual(await streamed(input, size, { direction }, entry), { output: expected, error: null }, label);
        if (size === 7) {
          assert.deepEqual(await streamed(input, size, {}, entry), { output: expected, error: null }, `${label}, detected`);
        }
      }
      const fromReadable = entry.convertStream(Readable.from(chunked(input, 1000)), { direction });
      if (entryName.startsWith('Node')) assert.ok(fromReadable instanceof Readable, `${name} ${direction}: a Readable for a Readable`);
      const parts = [];
      for await (const part of fromReadable) parts.push(part);
      assert.deepEqual(joined(parts), expected, `${name} ${direction} from a Readable`);
      const fromBlob = entry.convertStream(new Blob([input]), { direction });
      assert.deepEqual(new Uint8Array(await new Response(fromBlob).arrayBuffer()), expected, `${name} ${direction} from a Blob`);
      const web = new Blob([input]).stream().pipeThrough(new entry.DxfConvertStream({ direction }));
      assert.ok(web instanceof ReadableStream);
      assert.deepEqual(new Uint8Array(await new Response(web).arrayBuffer()), expected, `${name} ${direction} through DxfConvertStream`);
    }
  }
});

test('cut streams fail with the programs\' reports after the output written before them', async () => {
  const [, drawing] = samples[1];
  const binary = runProgram('toBinary', drawing).output;
  const cuts = [
    ['toBinary', drawing, [3, 40, drawing.length >> 1, drawing.length - 5]],
    ['toAscii', binary, [10, 22, 30, binary.length >> 1, binary.length - 3]],
  ];
  let failures = 0;
  for (const [entryName, entry] of ENTRIES) for (const [direction, whole, lengths] of cuts) {
    for (const length of lengths) {
      const cut = whole.subarray(0, length);
      const program = runProgram(direction, cut);
      const label = `${entryName}: ${direction} cut at ${length}`;
      const { output, error } = await streamed(cut, 1 + (length % 13), { direction }, entry);
      assert.deepEqual(output, program.output ?? new Uint8Array(), `${label}: the output (before the failure)`);
      if (program.status === 0) {
        assert.equal(error, null, label);  // a binary drawing may end where a group ends
        continue;
      }
      ++failures;
      assertReportAsProgram(error, program, label, entry);
      assert.equal(error.output.length, 0, `${label}: the output went out as chunks`);
    }
  }
  assert.ok(failures >= 6, `${failures} of the cuts failed`);
});

test('a source that fails is reported as a failed read at the bytes it gave, the output before it delivered', async () => {
  const [, drawing] = samples[0];
  const given = 1000;
  const failure = new Error('the disk went away');
  async function* failing() {
    yield* chunked(drawing.subarray(0, given), 999);
    throw failure;
  }
  const parts = [];
  await assert.rejects(async () => {
    for await (const part of dxf.convertStream(failing(), { direction: 'toBinary' })) parts.push(part);
  }, (error) => {
    assert.ok(error instanceof dxf.ConversionError);
    assert.equal(error.cause, failure);
    assert.equal(error.message, 'Unable to read ascii dxf.');
    assert.equal(error.systemText, 'I/O error');
    return true;
  });
  // What the conversion of the bytes given wrote, up to where it stopped reading.
  const cutAt = runProgram('toBinary', drawing.subarray(0, given)).output;
  const output = joined(parts);
  assert.ok(output.length > 0 && output.length <= cutAt.length);
  assert.deepEqual(output, cutAt.subarray(0, output.length));
});

test('a consumer that stops early ends the conversion and the source, however long the source', async () => {
  let returned = false;
  let given = 0;
  const lines = ascii('  0\nLINE\n  8\n0\n 10\n1.5\n'.repeat(10000));
  const endless = {
    first: true,
    [Symbol.asyncIterator]() { return this; },
    async next() {
      given += 1;
      if (this.first) { this.first = false; return { value: ascii('  0\nSECTION\n  2\nENTITIES\n'), done: false }; }
      return { value: lines, done: false };
    },
    async return() { returned = true; return { done: true }; },
  };
  for await (const part of dxf.convertStream(endless, { direction: 'toBinary' })) {
    assert.ok(part.length > 0);
    break;
  }
  assert.ok(returned);
  assert.ok(given < 100, `${given} chunks read`);
});

test('options are checked before anything is read', () => {
  assert.throws(() => dxf.convertStream([new Uint8Array(1)], { direction: 'toPdf' }).next(), RangeError);
  assert.throws(() => dxf.convertStream('  0\nEOF\n'), TypeError);
});

test('convertFile converts as the programs do: the same bytes, the same refusal, the same write failure', async () => {
  const folder = mkdtempSync(join(tmpdir(), 'dxfconvert-files-'));
  try {
    const [, drawing] = samples[1];
    const input = join(folder, 'in.dxf');
    const output = join(folder, 'out.dxf');
    writeFileSync(input, drawing);
    assert.deepEqual(await dxf.convertFile(input, output), { direction: 'toBinary' });
    assert.deepEqual(read(output), runProgram('toBinary', drawing).output);
    assert.deepEqual(await dxf.convertFile(output, join(folder, 'back.dxf')), { direction: 'toAscii' });
    assert.deepEqual(read(join(folder, 'back.dxf')), runProgram('toAscii', read(output)).output);

    // What kestrel prints for these, after its opening lines.
    const kestrel = (a, b) => {
      const run = spawnSync(programPath('kestrel'), [a, b]);
      const stdout = run.stdout.toString('latin1');
      const wait = stdout.indexOf('Please wait...');
      return (wait < 0 ? stdout : stdout.slice(wait + 'Please wait...'.length)) + run.stderr.toString('latin1');
    };
    for (const [label, a, b] of [['the same name', input, input], ['another spelling', input, join(folder, '.', 'in.dxf')],
      ['a full device', input, '/dev/full']]) {
      await assert.rejects(dxf.convertFile(a, b), (error) => {
        assert.ok(error instanceof dxf.ConversionError, label);
        if (b === '/dev/full') {
          assert.equal(error.report, kestrel(a, b), label);
        } else {
          // The library's refusal, which names its code where the program prints the text alone.
          assert.equal(error.report, ` ${kestrel(a, b).trim()}  61\n`, label);
          assert.ok(error.plain && error.code === 61 && error.position === 0, label);
        }
        return true;
      });
    }
    assert.deepEqual(read(input), drawing, 'the input is untouched');
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});

// Lines enough for a drawing the async calls convert in a worker thread (past 256 KiB).
function manyLines(count) {
  let text = '  0\nSECTION\n  2\nENTITIES\n';
  for (let i = 0; i < count; ++i) text += `  0\nLINE\n  8\nWALLS\n 62\n${i % 255}\n 10\n${i * 0.25}\n 11\n1e${i % 300}\n`;
  return ascii(text + '  0\nENDSEC\n  0\nEOF\n');
}

test('the async calls give what the synchronous ones give, failures included, in a worker or not', async () => {
  for (const drawing of [samples[1][1], manyLines(40000)]) {
    const label = `a drawing of ${drawing.length} bytes`;
    const binary = dxf.toBinary(drawing);
    assert.deepEqual(await dxf.toBinaryAsync(drawing), binary, label);
    assert.deepEqual(await dxf.toAsciiAsync(binary), dxf.toAscii(binary), label);
    assert.deepEqual(await dxf.convertAsync(binary.buffer), dxf.convert(binary), label);
    // Cut after a code line, where its value should follow.
    const cut = drawing.subarray(0, Buffer.from(drawing).lastIndexOf(' 10\n') + 4);
    const sync = (() => { try { dxf.toBinary(cut); } catch (error) { return error; } })();
    assert.ok(sync instanceof dxf.ConversionError && sync.output.length > 0, label);
    await assert.rejects(dxf.toBinaryAsync(cut), (error) => {
      for (const field of ['message', 'code', 'position', 'report', 'direction', 'output']) {
        assert.deepEqual(error[field], sync[field], `${label}: ${field}`);
      }
      return true;
    });
  }
  const warnings = [];
  const unnamed = ascii(`  0\nSECTION\n  2\nENTITIES\n${'  0\nLINE\n330\n1F\n'.repeat(30000)}  0\nENDSEC\n  0\nEOF\n`);
  const result = await dxf.convertAsync(unnamed, { onWarning: (warning) => warnings.push(warning) });
  assert.deepEqual(result, dxf.convert(unnamed, { onWarning: () => {} }));
  assert.deepEqual(warnings, [result.warning]);
});

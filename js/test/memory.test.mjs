// Memory in the npm package: a conversion that finds none fails with the package's own report
// and hands back nothing, and an instance that a large conversion grew is given up once idle.
// The failures run in a build of the module with room for 32 MiB, where a drawing of a few
// megabytes takes what a drawing of a gigabyte takes of the package's 4 GiB.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import v8 from 'node:v8';
import vm from 'node:vm';

const packageDir = process.env.DXF_PACKAGE_DIR;
const dxf = await import(pathToFileURL(join(packageDir, 'index.mjs')).href);
// The package's module as its entries hold it: a plain script, instantiated synchronously.
vm.runInThisContext(readFileSync(process.env.DXF_WASM_MODULE, 'utf8'));
const createDxfModule = async () => {
  const wasm = {};
  globalThis.createDxfModule(wasm);
  return wasm;
};
const { default: createSmallModule } = await import(pathToFileURL(process.env.DXF_SMALL_MEMORY_MODULE).href);
// The conversions over a module of the test's choosing, as the page's worker takes them.
vm.runInThisContext(readFileSync(join(process.env.DXF_SOURCE_DIR, 'js', 'conversions.js'), 'utf8'));
const { dxfConversions } = globalThis;
v8.setFlagsFromString('--expose-gc');
const collectGarbage = vm.runInNewContext('gc');

const ascii = (text) => new Uint8Array(Buffer.from(text, 'latin1'));
// A point of `count` X coordinates: 5 bytes of ASCII each, 9 of binary.
const points = (count) => ascii(`  0\nSECTION\n  2\nENTITIES\n  0\nPOINT\n${'10\n0\n'.repeat(count)}  0\nENDSEC\n  0\nEOF\n`);
const repeated = (bytes, times) => {
  const whole = new Uint8Array(bytes.length * times);
  for (let i = 0; i < times; ++i) whole.set(bytes, i * bytes.length);
  return whole;
};

test('a conversion that finds no memory for its input or output fails with code 51 and hands back nothing', async () => {
  const OUTPUT = 'Not enough memory for the converted drawing.';
  const INPUT = 'Not enough memory for the drawing.';
  const binary = dxf.toBinary(points(1_000_000));  // 9 MB, whose ASCII is taken room for at once
  const cases = [
    // 10 MB whose binary outgrows the room taken for it
    ['ASCII to binary, out of memory on the way', (c) => c.toBinary(points(2_000_000)), OUTPUT, 'toBinary', true],
    ['binary to ASCII, out of memory at the start', (c) => c.toAscii(binary), OUTPUT, 'toAscii', false],
    ['an ASCII drawing larger than the memory', (c) => c.toBinary(points(8_000_000)), INPUT, 'toBinary', false],
    ['a binary drawing larger than the memory, direction found', (c) => c.convert(repeated(binary, 5)), INPUT, 'toAscii', false],
  ];
  for (const [label, call, message, direction, converting] of cases) {
    const conversions = dxfConversions(await createSmallModule());
    assert.throws(() => call(conversions), (error) => {
      assert.ok(error instanceof conversions.ConversionError, label);
      assert.equal(error.message, message, label);
      assert.equal(error.code, 51, label);
      assert.equal(error.plain, false, label);
      assert.equal(error.direction, direction, label);
      assert.equal(error.systemText, 'Not enough memory', label);
      assert.notEqual(error.systemError, 0, label);
      // How far the conversion got, and nothing of it.
      assert.equal(error.position < 0, converting, `${label}: ${error.position}`);
      assert.deepEqual(error.output, new Uint8Array(), label);
      const position = converting ? `Writing position ${-error.position}\n` : '';
      assert.equal(error.report, `\n${message}  51\n${position}Dos error : Not enough memory\n`, label);
      return true;
    });
    // The memory is the conversions' again.
    const drawing = points(300_000);
    assert.deepEqual(conversions.toBinary(drawing), dxf.toBinary(drawing), label);
  }
});

test('an instance grown past the memory kept is given up once idle, and nothing holds it', async () => {
  const made = [];
  let asked = 0;
  let madeOne;
  const fresh = new Promise((resolve) => { madeOne = resolve; });
  const createModule = () => {
    ++asked;
    return createDxfModule().then((wasm) => {
      made.push(wasm);
      madeOne();
      return wasm;
    });
  };
  let first;
  const conversions = await createDxfModule().then((wasm) => {
    first = new WeakRef(wasm);
    return dxfConversions(wasm, createModule, 24 * 1024 * 1024, 0);
  });
  const idle = () => new Promise((resolve) => setTimeout(resolve, 0));

  const small = points(1000);
  assert.deepEqual(conversions.toBinary(small), dxf.toBinary(small));
  await idle();
  assert.equal(asked, 0, 'a small conversion keeps its instance');

  const large = points(1_000_000);
  const expected = dxf.toBinary(large);
  // Another conversion before the instance was idle: it keeps the memory the first touched.
  assert.deepEqual(conversions.toBinary(large), expected);
  assert.deepEqual(conversions.toBinary(large), expected);
  await idle();
  assert.equal(asked, 0, 'a run of large conversions keeps its instance');
  await idle();
  assert.equal(asked, 1, 'an instance a large conversion grew is replaced once idle');
  // The package's wait keeps no process alive; the test's own wait does.
  const running = setInterval(() => {}, 1000);
  await fresh;
  clearInterval(running);
  await new Promise((resolve) => setImmediate(resolve));
  collectGarbage();
  await idle();
  collectGarbage();
  assert.equal(first.deref(), undefined, 'the grown instance is collected');
  assert.deepEqual(conversions.toBinary(large), expected, 'the fresh instance converts');
  assert.ok(made[0].HEAPU8.length > 24 * 1024 * 1024, 'in its own memory');
});

// The README's examples as a user runs them: each whole program (a block that imports) in a
// folder of its own beside the installed package and dxf-parser, with the drawing it reads.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const sourceDir = process.env.DXF_SOURCE_DIR;
const dxf = await import(pathToFileURL(join(process.env.DXF_PACKAGE_DIR, 'index.mjs')).href);

const readme = readFileSync(join(here, '..', 'README.md'), 'utf8');
const programs = [...readme.matchAll(/```js\n(.*?)```/gs)].map((m) => m[1]).filter((code) => /^import /m.test(code));

test('every whole program of the README runs as written', () => {
  assert.ok(programs.length > 0);
  for (const code of programs) {
    const folder = mkdtempSync(join(tmpdir(), 'dxfconvert-readme-'));
    try {
      mkdirSync(join(folder, 'node_modules'));
      symlinkSync(process.env.DXF_PACKAGE_DIR, join(folder, 'node_modules', 'dxfconvert'), 'dir');
      symlinkSync(join(here, '..', 'node_modules', 'dxf-parser'), join(folder, 'node_modules', 'dxf-parser'), 'dir');
      // The binary drawing the conversion example reads.
      writeFileSync(join(folder, 'plan.dxf'), dxf.toBinary(readFileSync(join(sourceDir, 'samples', 'floor_plan.dxf'))));
      writeFileSync(join(folder, 'example.mjs'), code);
      const run = spawnSync(process.execPath, ['example.mjs'], { cwd: folder });
      assert.equal(run.status, 0, `${code}\n${run.stdout}${run.stderr}`);
      assert.equal(run.stderr.toString(), '', code);
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
  }
});

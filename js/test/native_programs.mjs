// The native programs of a native build, run as a user runs them, and what they give.

import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const nativeBuild = process.env.DXF_NATIVE_BUILD ?? join(process.env.DXF_SOURCE_DIR ?? '.', 'build');

export function programPath(name) {
  const path = join(nativeBuild, 'programs', name);
  if (!existsSync(path)) {
    throw new Error(`${path} is missing: build the native programs first (DXF_NATIVE_BUILD names the build)`);
  }
  return path;
}

// Runs kestrel (toBinary) or ospreys (toAscii) on `input`: its status, its output file's bytes
// (null when it left none) and the report it printed after the start and wait texts (stdout,
// then stderr), '' when it completed.
export function runProgram(direction, input) {
  const folder = mkdtempSync(join(tmpdir(), 'dxfconvert-js-'));
  try {
    const inName = join(folder, 'in.dxf');
    const outName = join(folder, 'out.dxf');
    writeFileSync(inName, input);
    const run = spawnSync(programPath(direction === 'toBinary' ? 'kestrel' : 'ospreys'), [inName, outName]);
    const stdout = run.stdout.toString('latin1');
    const wait = 'Please wait...';
    const after = stdout.slice(stdout.indexOf(wait) + wait.length);
    return {
      status: run.status,
      output: existsSync(outName) ? new Uint8Array(readFileSync(outName)) : null,
      report: run.status === 0 ? '' : after + run.stderr.toString('latin1'),
    };
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

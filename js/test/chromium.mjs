// Headless Chromium for the page's tests, driven by puppeteer-core over a pipe.

import { execFileSync } from 'node:child_process';
import { delimiter, join } from 'node:path';
import puppeteer from 'puppeteer-core';

// Chromium: DXF_CHROMIUM when set, else chromium (or chromium-browser) on the PATH.
function chromiumPath() {
  if (process.env.DXF_CHROMIUM) return process.env.DXF_CHROMIUM;
  for (const folder of (process.env.PATH ?? '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      try {
        execFileSync('test', ['-x', join(folder, name)]);
        return join(folder, name);
      } catch { /* not here */ }
    }
  }
  throw new Error('chromium was not found on the PATH; DXF_CHROMIUM may name it');
}

export async function launch(profile) {
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`, '--remote-debugging-pipe'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: chromiumPath(), ignoreDefaultArgs: true, args, pipe: true });
}

// Runs headless Chromium on pages the review tools write: the contact sheets
// (screenshots) and the glyph scan (a page that computes in the browser and
// leaves its result in the DOM).
//
// Approach: one temporary directory per tool run holds the pages and the
// browser profile, and is removed afterwards whatever happens; every run of
// the browser gets the same flags (no GPU, no network services, no sandbox,
// which a root shell needs), plus the caller's own.
//
// Tested by use: render_sheets.mjs and glyph_scan.mjs go through it.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const FLAGS = [
  '--headless', '--disable-gpu', '--no-sandbox', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
];

// work(open) runs with open(name, html, args, options): it writes the page
// and returns what execFileSync returns for Chromium opening it.
export function withChromium(label, work) {
  const dir = mkdtempSync(join(tmpdir(), `${label}-`));
  const open = (name, html, args, options) => {
    const page = join(dir, name);
    writeFileSync(page, html);
    return execFileSync('chromium', [...FLAGS, `--user-data-dir=${join(dir, 'user')}`, ...args, `file://${page}`], options);
  };
  try {
    return work(open);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

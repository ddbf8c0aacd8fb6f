// HTML pieces shared by the contact sheets and the atlas.
//
// Approach: plain HTML with inline CSS; glyphs are written as numeric
// character references so that nothing depends on the page's encoding, and
// the font list starts with Noto and leaves the rest to fontconfig's
// fallback (Noto per script, then Symbola and Unifont).
//
// Tested by use in tools/render_sheets.mjs and tools/render_atlas.mjs.
import { hex } from './ucd.mjs';

// Only the families that must win over fontconfig's own choice are named;
// for every other script Chromium's fallback finds the Noto font of the
// script, then Symbola or Unifont.
export const FONT_STACK = "'Noto Sans', 'Noto Sans CJK SC', sans-serif";

export const escapeHtml = (s) => s.replace(/[&<>"]/g, (m) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[m]);
export const glyphRef = (c) => `&#x${c.toString(16)};`;

// How a translation is shown: removal as ∅, a text quoted, nothing as ·.
export function showText(entry) {
  if (!entry) return '·';
  if (entry.text === '') return '∅ remove';
  return `"${escapeHtml(entry.text)}"`;
}

export function flagsOf(entry) {
  return entry && entry.flags.length ? entry.flags.join(' ') : '';
}

// One contact-sheet cell.
export function cellHtml({ c, name, lower, entry, overridden, gate }) {
  const viaLower = lower !== c ? `<div class="via">via lowercase U+${hex(lower)}</div>` : '';
  const sample = entry && entry.text ? escapeHtml(entry.text) : '';
  const status = entry ? `${escapeHtml(flagsOf(entry)) || 'ungated'} · ${entry.source}` : `— (gate would be ${gate ?? 'none'})`;
  const was = overridden ? `<div class="was">was ${showText(overridden)} (${overridden.source})</div>` : '';
  return `<div class="cell${entry ? '' : ' none'}">
<div class="glyphs"><span class="g">${glyphRef(c)}</span><span class="t">${sample}</span></div>
<div class="cp">U+${hex(c)} → ${showText(entry)}</div>
<div class="name">${escapeHtml(name)}</div>
<div class="st">${status}</div>${viaLower}${was}
</div>`;
}

export function pageHtml(title, cells, cols, cellW) {
  return `<!doctype html><html><head><meta charset="utf-8"><style>
body { margin: 8px; background: #fff; font-family: ${FONT_STACK}; }
h1 { font-size: 14px; margin: 0 0 6px 0; font-family: monospace; }
.grid { display: grid; grid-template-columns: repeat(${cols}, ${cellW - 2}px); gap: 2px; }
.cell { border: 1px solid #999; height: 172px; overflow: hidden; padding: 2px; box-sizing: border-box; }
.cell.none { background: #f4f4f4; }
.glyphs { height: 92px; display: flex; align-items: center; justify-content: space-around; }
.g { font-size: 68px; line-height: 1; }
.t { font-size: 60px; line-height: 1; color: #1a5fb4; font-family: 'Noto Sans', sans-serif; }
.cp { font: bold 13px monospace; }
.name { font: 10px sans-serif; height: 26px; overflow: hidden; }
.st { font: 10px monospace; color: #555; }
.via, .was { font: 10px monospace; color: #a51d2d; }
</style></head><body><h1>${escapeHtml(title)}</h1><div class="grid">
${cells.join('\n')}
</div></body></html>`;
}

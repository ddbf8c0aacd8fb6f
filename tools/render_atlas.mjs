// Renders the whole codepoint table, as its sources in data/ define it, as one
// HTML page for auditing by eye.
//
// Approach: the layers of data/ are merged as the generator merges them
// (tools/lib/sheet_data.mjs); the entries are grouped by Unicode block, in
// code point order, and each row shows the character large, its code point,
// name, translation, flags and gate, and the source and file that decided it.
// A row whose decision overrides a mechanical proposal also shows what was
// proposed. A summary at the top counts code points per block and per gate.
//
// Usage: node tools/render_atlas.mjs [--out FILE] [--block NAME]
// (default /tmp/glyphmend-atlas.html; open it in a browser). Run on demand,
// never by the tests; it reads data/, not the built blob.
//
// Compromise: glyphs are whatever the viewing browser's fonts draw; install
// the Noto fonts (tools/confusables/README.md) for a faithful page.
//
// Tested by use; its reader of data/ is checked by render_sheets --selftest.
import { writeFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { hex, nameMap } from './lib/ucd.mjs';
import { loadTable } from './lib/sheet_data.mjs';
import { blockName } from './lib/sheet_gates.mjs';
import { FONT_STACK, escapeHtml, flagsOf, glyphRef, showText } from './lib/sheet_html.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => (args.includes(name) ? args[args.indexOf(name) + 1] : fallback);
const out = resolve(option('--out', '/tmp/glyphmend-atlas.html'));
const onlyBlock = option('--block', null);

const names = nameMap();
const { merged, proposals } = loadTable();
const byBlock = new Map();
for (const c of [...merged.keys()].sort((a, b) => a - b)) {
  const block = blockName(c);
  if (onlyBlock && block.toLowerCase() !== onlyBlock.toLowerCase()) continue;
  if (!byBlock.has(block)) byBlock.set(block, []);
  byBlock.get(block).push(c);
}

const gates = new Map();
let total = 0;
for (const list of byBlock.values()) {
  for (const c of list) {
    const g = merged.get(c).flags.filter((f) => f !== 'diacritic' && f !== 'turkish')[0] ?? 'none';
    gates.set(g, (gates.get(g) ?? 0) + 1);
    total++;
  }
}

const anchor = (block) => block.replace(/[^A-Za-z0-9]+/g, '-');
const sections = [...byBlock].map(([block, list]) => {
  const rows = list.map((c) => {
    const e = merged.get(c);
    const first = (proposals.get(c) ?? [])[0];
    const was = e.source === 'review' && first && first.text !== e.text ? `was ${showText(first)} (${first.source})` : '';
    return `<tr><td class="g">${glyphRef(c)}</td><td class="cp">U+${hex(c)}</td><td>${escapeHtml(names.get(c) ?? '')}</td>` +
      `<td class="tr">${showText(e)}</td><td>${escapeHtml(flagsOf(e))}</td><td>${e.source}</td>` +
      `<td class="f">${escapeHtml(e.file)}</td><td class="was">${was}</td></tr>`;
  }).join('\n');
  return `<h2 id="${anchor(block)}">${escapeHtml(block)} (${list.length})</h2>
<table><tr><th></th><th>code</th><th>name</th><th>translation</th><th>flags</th><th>source</th><th>file</th><th></th></tr>
${rows}</table>`;
});

const summary = [...byBlock].map(([b, l]) => `<a href="#${anchor(b)}">${escapeHtml(b)}</a> ${l.length}`).join(' · ');
const gateSummary = [...gates].sort((a, b) => b[1] - a[1]).map(([g, n]) => `${g} ${n}`).join(' · ');
const html = `<!doctype html><html><head><meta charset="utf-8"><title>glyphmend codepoint table atlas</title><style>
body { font-family: ${FONT_STACK}; margin: 16px; }
table { border-collapse: collapse; margin-bottom: 12px; }
td, th { border: 1px solid #ccc; padding: 2px 6px; font-size: 12px; text-align: left; }
td.g { font-size: 32px; text-align: center; min-width: 48px; }
td.cp, td.tr, td.f { font-family: monospace; }
td.was { color: #a51d2d; font-family: monospace; }
h2 { font-size: 16px; margin: 18px 0 4px; }
</style></head><body>
<h1>Codepoint table atlas: ${total} code points in ${byBlock.size} blocks</h1>
<p>Gates: ${gateSummary}</p><p>${summary}</p>
${sections.join('\n')}
</body></html>`;
writeFileSync(out, html);
console.log(`wrote ${out}: ${total} code points in ${byBlock.size} blocks`);

// Tidies a reviewed data file: sorts its lines, adds the script gate and the
// character names, and checks what a reviewer easily gets wrong.
//
// Usage: node tools/lib/sheet_annotate.mjs data/reviewed/FILE.txt [...]
//
// Approach: the reviewer writes bare lines (`AB7A ; "a" ; - ; review`); this
// rewrites each data line with the gate of tools/lib/sheet_gates.mjs added
// when the line names none (a line that names a gate keeps it), the Unicode
// name(s) as the trailing comment, and the lines sorted by code point. Comment
// lines at the top of the file (its header) stay; other comment lines move
// with the data line that follows them.
// It refuses: unassigned code points, code points that lowercasing changes
// (the main region holds only lowercase-stable ones; capitals that look
// unlike their lowercase are the case-sensitive rows kept in curated.txt),
// nonspacing marks (dropped before the table), and overlapping lines.
//
// Tested by use on every reviewed file; the codepoint table generator checks
// the result again when it builds the blob.
import { readFileSync, writeFileSync } from 'node:fs';
import { hex, nameMap, unicodeDataMap } from './ucd.mjs';
import { parseFile } from './sheet_data.mjs';
import { gateOf } from './sheet_gates.mjs';
import { SCRIPT_BITS, toLower } from './table_common.mjs';

const GATES = new Set(Object.keys(SCRIPT_BITS));

const data = unicodeDataMap();
const names = nameMap();

let failed = false;
for (const file of process.argv.slice(2)) {
  const text = readFileSync(file, 'utf8');
  const rawLines = text.split('\n');
  const header = [];
  let i = 0;
  while (i < rawLines.length && (rawLines[i].startsWith('#') || rawLines[i].trim() === '')) header.push(rawLines[i++]);
  while (header.length && header[header.length - 1].trim() === '') header.pop();
  const entries = parseFile(text, file);
  const items = [];
  let pendingComments = [];
  for (let k = i; k < rawLines.length; k++) {
    const raw = rawLines[k];
    if (raw.trim() === '') continue;
    if (raw.trim().startsWith('#')) { pendingComments.push(raw.trim()); continue; }
    const e = entries.find((x) => x.line === k + 1);
    items.push({ e, comments: pendingComments });
    pendingComments = [];
  }
  const complain = (e, msg) => { console.error(`${file}:${e.line}: U+${hex(e.first)}: ${msg}`); failed = true; };
  for (const { e } of items) {
    for (let c = e.first; c <= e.last; c++) {
      if (!data.has(c)) complain(e, `U+${hex(c)} is unassigned`);
      else if (toLower(c) !== c) complain(e, `U+${hex(c)} is changed by lowercasing`);
      else if (data.get(c).bidirectionalCategory === 'NSM') complain(e, `U+${hex(c)} is a nonspacing mark`);
      if (c < 0x80) complain(e, 'below U+0080');
    }
    if (e.translation.kind !== 'reject' && !e.flags.some((f) => GATES.has(f))) {
      const gate = gateOf(e.first);
      if (gate) e.flags = [...e.flags, gate];
      for (let c = e.first + 1; c <= e.last; c++) {
        if (gateOf(c) !== gate) complain(e, `range mixes gates (U+${hex(c)})`);
      }
    }
  }
  items.sort((a, b) => a.e.first - b.e.first);
  for (let k = 1; k < items.length; k++) {
    if (items[k].e.first <= items[k - 1].e.last) complain(items[k].e, 'overlaps the previous line');
  }
  const field = (e) => {
    const t = e.translation;
    if (t.kind === 'remove' || t.kind === 'reject') return t.kind;
    const q = `"${t.text.replace(/[\\"]/g, (m) => `\\${m}`)}"`;
    return t.kind === 'offset' ? `+${q}` : q;
  };
  const out = [...header, ''];
  for (const { e, comments } of items) {
    out.push(...comments);
    const code = e.first === e.last ? hex(e.first) : `${hex(e.first)}..${hex(e.last)}`;
    const name = e.first === e.last ? names.get(e.first) : `${names.get(e.first)}..${names.get(e.last)}`;
    out.push(`${code} ; ${field(e)} ; ${e.flags.length ? e.flags.join(' ') : '-'} ; ${e.source}  # ${name}`);
  }
  writeFileSync(file, `${out.join('\n')}\n`);
  console.log(`${file}: ${items.length} lines`);
}
process.exitCode = failed ? 1 : 0;

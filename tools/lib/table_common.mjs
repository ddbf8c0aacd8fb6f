// Helpers shared by the codepoint table builder (tools/gen_codepoint_table.mjs)
// and the tools that derive its mechanical sources (tools/derive_*.mjs):
// the lowercase mapping that decides a code point's region, the flag
// vocabulary of the data files, and the writer of a data file.
//
// The lowercase mapping is the one core/data/case_tables.inc is built from:
// UnicodeData simple mappings overridden by the unconditional rules of
// SpecialCasing, first code point only. The builder must agree with the
// cure's to_lower() exactly, or a record could land in a region that the cure
// never searches for that code point.
import { writeFileSync, readFileSync, existsSync } from 'node:fs';
import { join } from 'node:path';
import { load, unicodeDataMap, cp, hex, ROOT } from './ucd.mjs';

let lowerMap = null;
// Map from code point to the first code point of its full lowercase mapping
// (only code points that lowercasing changes are present).
export function lowercaseMap() {
  if (lowerMap) return lowerMap;
  lowerMap = new Map();
  for (const [c, rec] of unicodeDataMap()) {
    if (rec.lower) lowerMap.set(c, cp(rec.lower));
  }
  for (const rec of load('SpecialCasing')) {
    if (rec.conditions) continue;
    const c = cp(rec.codepoint);
    const first = cp(rec.lowerSequence[0]);
    if (first === c) lowerMap.delete(c); else lowerMap.set(c, first);
  }
  return lowerMap;
}

export const toLower = (c) => lowercaseMap().get(c) ?? c;

// Script gates: flag name -> option bit. The gate byte of a record is
// 4 * bit + 2 * turkish + diacritic.
export const SCRIPT_BITS = {
  greek: 3, cyrillic: 4, hebrew: 5, arabic: 6, devanagari: 7, bengali: 8,
  armenian: 9, gujarati: 10, tamil: 11, thai: 12, lao: 13, burmese: 14,
  khmer: 15, mongolian: 16, chinese: 17, japanese: 18, korean: 19,
  braille: 20, emojis: 21,
};
export const SCRIPT_KEYS = Object.fromEntries(
  Object.entries(SCRIPT_BITS).map(([name, bit]) => [bit, `retain${name[0].toUpperCase()}${name.slice(1)}`]));
export const SCRIPT_NAMES = Object.fromEntries(Object.entries(SCRIPT_BITS).map(([n, b]) => [b, n]));

export const SOURCES = new Set(['nfkd', 'name', 'confusable', 'compose', 'review', 'curated']);

// Quotes a translation text for a data file.
export function quote(text) {
  return `"${text.replace(/\\/g, '\\\\').replace(/"/g, '\\"')}"`;
}

// Reads a translation field, the inverse of quote: `"text"`, `+"c"`,
// `remove` or `reject` → { kind, text }; null when the field is none of
// these (only \" and \\ may be escaped, read in pairs left to right).
export function parseTranslation(field) {
  if (field === 'remove' || field === 'reject') return { kind: field };
  const m = /^(\+?)"((?:[^"\\]|\\["\\])*)"$/.exec(field);
  if (!m) return null;
  const text = m[2].replace(/\\(["\\])/g, '$1');
  return { kind: m[1] ? 'offset' : 'text', text };
}

// One data line. `entry` = { first, last, translation, flags, source, name }
// where translation is already formatted ("text", +"c", remove, reject).
export function formatLine({ first, last, translation, flags, source, name }) {
  const code = first === last ? hex(first) : `${hex(first)}..${hex(last)}`;
  const fl = flags && flags.length ? flags.join(' ') : '-';
  return `${code} ; ${translation} ; ${fl} ; ${source}  # ${name}`;
}

// Merges consecutive single-code-point entries with the same flags and source
// into range lines: equal texts become `"t"` ranges, successive ASCII
// characters `+"c"` ranges. `entries` must be sorted by code point.
export function mergeLines(entries, nameOf) {
  const out = [];
  let i = 0;
  while (i < entries.length) {
    const e = entries[i];
    let j = i;
    let mode = null;  // 'same' | 'offset'
    while (j + 1 < entries.length) {
      const n = entries[j + 1];
      if (n.cp !== entries[j].cp + 1 || n.source !== e.source || n.flags.join(' ') !== e.flags.join(' ')) break;
      const a = entries[j].text;
      const b = n.text;
      let m = null;
      if (a === b) m = 'same';
      else if (a.length === 1 && b.length === 1 && b.charCodeAt(0) === a.charCodeAt(0) + 1) m = 'offset';
      // Two successive characters (n with tilde, o with grave) read better as
      // two lines; the offset form is for runs.
      if (m === 'offset' && mode === null && !(j + 2 < entries.length && entries[j + 2].cp === n.cp + 1
          && entries[j + 2].text.length === 1 && entries[j + 2].text.charCodeAt(0) === b.charCodeAt(0) + 1
          && entries[j + 2].source === e.source && entries[j + 2].flags.join(' ') === e.flags.join(' '))) m = null;
      if (m === null || (mode && m !== mode)) break;
      mode = m;
      j++;
    }
    const last = entries[j];
    const translation = mode === 'offset' ? `+${quote(e.text)}` : quote(e.text);
    const name = e.cp === last.cp ? nameOf(e.cp) : `${nameOf(e.cp)}..${nameOf(last.cp)}`;
    out.push(formatLine({ first: e.cp, last: last.cp, translation, flags: e.flags, source: e.source, name }));
    i = j + 1;
  }
  return out;
}

// Writes a mechanical data file (relative to the repository root), or with
// --check reports whether the committed file matches.
export function writeDataFile(relPath, header, lines, argv = process.argv) {
  const text = `${header.map((l) => `# ${l}`.trimEnd()).join('\n')}\n\n${lines.join('\n')}\n`;
  const path = join(ROOT, relPath);
  if (argv.includes('--check')) {
    const same = existsSync(path) && readFileSync(path, 'utf8') === text;
    console.log(same ? `${relPath}: up to date` : `${relPath}: differs from a fresh derivation`);
    if (!same) process.exitCode = 1;
    return;
  }
  writeFileSync(path, text);
  console.log(`wrote ${relPath} (${lines.length} lines)`);
}

// ---------------------------------------------------------------------------
// Page indexes of sorted range tables (emitted beside the tables they index).
//
// For records sorted by first code point with disjoint spans, the only record
// that can cover a code point c is the last one starting at or before c. With
// the code points cut into pages of 2^pageBits, entry p of the index is the
// number of records that start below page p; so that last record is found
// among the records numbered index[p] - 1 .. index[p + 1] - 1, which narrows a
// binary search over the whole table to the few records that start inside
// one page (none, for most pages: one probe then). The index has an entry for
// each page up to the one after the last record's page, but at most
// pageLimit + 1 entries; a code point past the last entry is searched among
// the records from the last entry to the end of the table.
export function startCountIndex(starts, pageBits, pageLimit = Infinity) {
  for (let i = 1; i < starts.length; i++) {
    if (starts[i] <= starts[i - 1]) throw new Error('page index: records are not strictly sorted');
  }
  const lastPage = starts.length ? starts[starts.length - 1] >> pageBits : 0;
  const pages = Math.min(lastPage + 1, pageLimit);
  const index = [];
  let k = 0;
  for (let p = 0; p <= pages; p++) {
    while (k < starts.length && starts[k] < p << pageBits) k++;
    index.push(k);
  }
  if (starts.length > 0xffff) throw new Error('page index: more records than a 16-bit entry holds');
  return index;
}

// A C++ array definition, `perLine` values to a line.
export function cppArray(declaration, values, perLine = 16) {
  const rows = [];
  for (let i = 0; i < values.length; i += perLine) rows.push(`    ${values.slice(i, i + perLine).join(', ')},`);
  return `${declaration} = {\n${rows.join('\n')}\n};\n`;
}

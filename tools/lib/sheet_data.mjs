// Reads the codepoint table's sources in data/ for the review tools.
//
// Approach: every line of data/mechanical/*.txt and data/reviewed/*.txt is
// parsed (format in data/README.md) and expanded to one entry per code point;
// the layers are then merged as the table generator merges them: a reviewed
// line beats every mechanical one (`reject` removes the code point), and among
// mechanical files the lower NN wins.
//
// Compromise: this is a reader for people's tools (contact sheets, atlas), so
// it reports malformed lines as errors with file and line, but it does not
// re-check the table's invariants; the generator does that.
//
// Tested by tools/render_sheets.mjs --selftest, which parses a few lines of
// each kind and checks the merge order.
import { readdirSync, readFileSync, existsSync } from 'node:fs';
import { join } from 'node:path';
import { ROOT } from './ucd.mjs';
import { parseTranslation } from './table_common.mjs';

const LINE = /^([0-9A-Fa-f]{4,6})(?:\.\.([0-9A-Fa-f]{4,6}))?\s*;\s*(.*?)\s*;\s*([^;]*?)\s*;\s*([a-z]+)\s*(?:#.*)?$/;

// One file's lines as [{ first, last, translation, flags, source, line }].
export function parseFile(text, fileName = '<text>') {
  const out = [];
  text.split('\n').forEach((raw, i) => {
    const line = raw.trim();
    if (!line || line.startsWith('#')) return;
    const m = LINE.exec(line);
    const tr = m && parseTranslation(m[3]);
    if (!m || !tr) throw new Error(`${fileName}:${i + 1}: cannot read line: ${raw}`);
    const first = parseInt(m[1], 16);
    const last = m[2] ? parseInt(m[2], 16) : first;
    const flags = m[4] === '-' ? [] : m[4].split(/\s+/);
    out.push({ first, last, translation: tr, flags, source: m[5], line: i + 1, file: fileName });
  });
  return out;
}

// The translation one code point of a line gets: text, '' for removal, or
// null for a rejection.
export function textFor(entry, c) {
  const t = entry.translation;
  if (t.kind === 'remove') return '';
  if (t.kind === 'reject') return null;
  if (t.kind === 'offset') return String.fromCharCode(t.text.charCodeAt(0) + (c - entry.first));
  return t.text;
}

function filesIn(dir) {
  const path = join(ROOT, dir);
  if (!existsSync(path)) return [];
  return readdirSync(path).filter((f) => f.endsWith('.txt')).sort().map((f) => join(dir, f));
}

// Map code point → { text, flags, source, file } of the merged layers, plus
// `proposals`: every mechanical proposal for the code point, in precedence
// order (so a sheet can show what a review overrides).
// `skip`: a file to leave out (a tool that regenerates it reads the others).
export function loadTable({ skip = null } = {}) {
  const merged = new Map();
  const proposals = new Map();
  for (const file of filesIn('data/mechanical')) {
    if (file === skip) continue;
    for (const e of parseFile(readFileSync(join(ROOT, file), 'utf8'), file)) {
      for (let c = e.first; c <= e.last; c++) {
        const p = { text: textFor(e, c), flags: e.flags, source: e.source, file };
        if (!proposals.has(c)) proposals.set(c, []);
        proposals.get(c).push(p);
        if (!merged.has(c)) merged.set(c, p);
      }
    }
  }
  const reviewedIn = new Map();
  for (const file of filesIn('data/reviewed')) {
    for (const e of parseFile(readFileSync(join(ROOT, file), 'utf8'), file)) {
      for (let c = e.first; c <= e.last; c++) {
        if (reviewedIn.has(c)) {
          throw new Error(`U+${c.toString(16).toUpperCase()} reviewed in both ${reviewedIn.get(c)} and ${file}`);
        }
        reviewedIn.set(c, file);
        const text = textFor(e, c);
        if (text === null) merged.delete(c);
        else merged.set(c, { text, flags: e.flags, source: e.source, file });
      }
    }
  }
  return { merged, proposals, reviewedIn };
}

#!/usr/bin/env node
// Builds the codepoint table, core/data/codepoints.bin, and its constants
// header core/data/codepoints_constants.h, from the data files described in
// data/README.md.
//
// Approach:
//  1. Read the mechanical layer (data/mechanical/*.txt, ascending file name;
//     the first file to propose a code point wins) and then the reviewed layer
//     (data/reviewed/*.txt; a code point in at most one reviewed line; a
//     reviewed line replaces any mechanical proposal, `reject` deletes it).
//  2. Put each code point in a region: the case-sensitive region when Unicode
//     lowercasing changes it, the main region otherwise. The case-sensitive
//     region is kept by hand: a mechanical proposal for a capital is dropped
//     (the cure looks its lowercase form up in the main region anyway), so only
//     reviewed lines put records there.
//  3. Merge runs of consecutive code points with the same gate byte into range
//     records (all map to T) or offset-flagged records (they map to T, T+1, ...),
//     at most 128 code points each. Texts of two or more bytes become string
//     records of one code point each.
//  4. Pack the distinct texts into one pool as overlapping slices: drop texts
//     that occur inside another, then join the rest by greedy maximal overlap
//     (the classic shortest-superstring heuristic), after the fixed prefix
//     ">>><<<" that serves U+00BB and U+00AB.
//  5. Write header words, main region, case-sensitive region, the 73 bytes of
//     similar-character groups and the pool; check every invariant the lookup
//     relies on and refuse to write a table that breaks one.
//
//  6. Write core/data/codepoints_index.h: a page index of each region (the
//     number of records starting below each 256-code-point page of planes 0
//     to 2), which lets the lookup search only the records of one page.
//
// The blob layout is described once, in core/src/codepoint_table.cpp.
//
// Usage: node tools/gen_codepoint_table.mjs [--check] [--stats [--families]] [--dump FILE]
//   --check   compare the committed outputs with a fresh build (CTest runs this)
//   --stats   print the table's figures (records by kind, gates, families, ...)
//   --families with --stats: list every name family, not only the 30 largest
//   --dump F  write every covered code point as "region code kind value gate"
//             (tests use it to sweep the lookup against the builder's intent)
import { readFileSync, readdirSync, writeFileSync, existsSync } from 'node:fs';
import { join } from 'node:path';
import { hex, nameMap, unicodeDataMap, ROOT, writeOrCheck } from './lib/ucd.mjs';
import { toLower, SCRIPT_BITS, SCRIPT_KEYS, SOURCES, parseTranslation, startCountIndex, cppArray } from './lib/table_common.mjs';

const argv = process.argv.slice(2);

class DataError extends Error {}
const fail = (msg) => { throw new DataError(msg); };
const U = (c) => `U+${hex(c)}`;

// ---------------------------------------------------------------------------
// Parsing the data files.

// Parses one line; returns null for blank and comment lines.
function parseLine(line, where) {
  const s = line.replace(/\s+$/, '');
  if (s === '' || s.startsWith('#')) return null;
  let pos = 0;
  const m = /^([0-9A-F]{4,6})(?:\.\.([0-9A-F]{4,6}))?\s*;\s*/.exec(s);
  if (!m) fail(`${where}: expected CODE[..CODE] ;`);
  const first = parseInt(m[1], 16);
  const last = m[2] ? parseInt(m[2], 16) : first;
  if (last < first) fail(`${where}: range ${U(first)}..${U(last)} is reversed`);
  pos = m[0].length;

  let translation;
  const rest = s.slice(pos);
  const quoted = /^\+?"(?:[^"\\]|\\.)*"/.exec(rest);
  if (quoted) {
    translation = parseTranslation(quoted[0]);
    if (!translation) fail(`${where}: only \\" and \\\\ may be escaped`);
    pos += quoted[0].length;
  } else {
    const word = /^(remove|reject)\b/.exec(rest);
    if (!word) fail(`${where}: expected "text", +"c", remove or reject`);
    translation = { kind: word[1] };
    pos += word[0].length;
  }
  const tail = /^\s*;\s*([^;#]*?)\s*;\s*([a-z]+)\s*(#.*)?$/.exec(s.slice(pos));
  if (!tail) fail(`${where}: expected ; FLAGS ; SOURCE after the translation`);
  const flags = tail[1] === '-' ? [] : tail[1].split(/\s+/);
  const source = tail[2];
  if (!SOURCES.has(source)) fail(`${where}: unknown source "${source}"`);

  let gate = 0;
  let scripts = 0;
  for (const f of flags) {
    if (f === 'diacritic') gate |= 1;
    else if (f === 'turkish') gate |= 2;
    else if (f in SCRIPT_BITS) { gate |= SCRIPT_BITS[f] << 2; scripts++; }
    else fail(`${where}: unknown flag "${f}"`);
  }
  if (scripts > 1) fail(`${where}: more than one script gate`);

  if (translation.kind === 'text' || translation.kind === 'offset') {
    const t = translation.text;
    if (t.length < 1 || t.length > 31) fail(`${where}: text must be 1 to 31 bytes`);
    if (translation.kind === 'offset') {
      if (t.length !== 1) fail(`${where}: offset form takes one character`);
      if (first === last) fail(`${where}: offset form needs a range`);
    }
    const chars = translation.kind === 'offset'
      ? Array.from({ length: last - first + 1 }, (_, i) => t.charCodeAt(0) + i)
      : [...t].map((ch) => ch.codePointAt(0));
    for (const c of chars) {
      if (c < 0x20 || c > 0x7e) fail(`${where}: translation of ${U(first)} leaves printable ASCII`);
      if (c >= 0x41 && c <= 0x5a) fail(`${where}: translation of ${U(first)} contains a capital letter`);
    }
  }
  return { first, last, translation, gate, source };
}

function readLayer(dir) {
  const path = join(ROOT, 'data', dir);
  if (!existsSync(path)) return [];
  return readdirSync(path).filter((f) => f.endsWith('.txt')).sort().map((file) => {
    const rel = `data/${dir}/${file}`;
    const lines = readFileSync(join(path, file), 'utf8').split('\n');
    const entries = [];
    lines.forEach((line, i) => {
      const e = parseLine(line, `${rel}:${i + 1}`);
      if (!e) return;
      e.where = `${rel}:${i + 1}`;
      const prev = entries[entries.length - 1];
      if (prev && e.first <= prev.last) {
        fail(`${e.where}: ${U(e.first)} is not after the previous line's ${U(prev.last)} (unsorted or overlapping)`);
      }
      entries.push(e);
    });
    return { rel, entries };
  });
}

// Expands a line into per-code-point values: { code: T } or { text } or { remove }.
function* expand(e) {
  for (let c = e.first; c <= e.last; c++) {
    const t = e.translation;
    let value;
    if (t.kind === 'remove') value = { kind: 'cp', code: 0 };
    else if (t.kind === 'reject') value = { kind: 'reject' };
    else if (t.kind === 'offset') value = { kind: 'cp', code: t.text.charCodeAt(0) + (c - e.first) };
    else if (t.text.length === 1) value = { kind: 'cp', code: t.text.charCodeAt(0) };
    else value = { kind: 'text', text: t.text };
    yield [c, { ...value, gate: e.gate, source: e.source, where: e.where }];
  }
}

function collect() {
  const chosen = new Map();
  const mechanical = readLayer('mechanical');
  for (const { entries } of mechanical) {
    for (const e of entries) {
      if (e.translation.kind === 'reject') fail(`${e.where}: reject belongs to the reviewed layer`);
      for (const [c, v] of expand(e)) if (!chosen.has(c)) chosen.set(c, v);
    }
  }
  const reviewedAt = new Map();
  for (const { entries } of readLayer('reviewed')) {
    for (const e of entries) {
      for (const [c, v] of expand(e)) {
        if (reviewedAt.has(c)) fail(`${e.where}: ${U(c)} is already listed at ${reviewedAt.get(c)}`);
        reviewedAt.set(c, e.where);
        v.reviewed = true;
        if (v.kind === 'reject') chosen.delete(c); else chosen.set(c, v);
      }
    }
  }
  return { chosen, mechanicalFiles: mechanical.map((f) => f.rel) };
}

// ---------------------------------------------------------------------------
// Records.

const MAX_L = 127;

// Turns sorted [code point, value] pairs into records.
function buildRecords(items) {
  const records = [];
  let i = 0;
  while (i < items.length) {
    const [start, v] = items[i];
    if (v.kind === 'text') {
      records.push({ start, end: start, kind: 'text', text: v.text, gate: v.gate });
      i++;
      continue;
    }
    let j = i;
    let offset = null;  // null: undecided, false: all map to T, true: T + (x - start)
    while (j + 1 < items.length && j - i < MAX_L) {
      const [c, n] = items[j + 1];
      const [pc, p] = items[j];
      if (c !== pc + 1 || n.kind !== 'cp' || n.gate !== v.gate) break;
      let step;
      if (n.code === p.code) step = false;
      else if (n.code === p.code + 1 && v.code !== 0) step = true;
      else break;
      if (offset !== null && step !== offset) break;
      offset = step;
      j++;
    }
    records.push({ start, end: items[j][0], kind: 'cp', code: v.code, offset: offset === true, gate: v.gate });
    i = j + 1;
  }
  return records;
}

// ---------------------------------------------------------------------------
// String pool.

const POOL_PREFIX = '>>><<<';

function overlap(a, b) {
  const max = Math.min(a.length, b.length) - 1;
  for (let k = max; k > 0; k--) if (a.endsWith(b.slice(0, k))) return k;
  return 0;
}

function packPool(texts) {
  const distinct = [...new Set(texts)].sort();
  // Texts that already occur inside a longer text (or the prefix) need no room.
  const byLength = [...distinct].sort((a, b) => b.length - a.length || (a < b ? -1 : 1));
  const kept = [];
  for (const t of byLength) {
    if (POOL_PREFIX.includes(t) || kept.some((k) => k.includes(t))) continue;
    kept.push(t);
  }
  kept.sort();
  // Greedy superstring: link pairs in descending order of overlap; each text
  // gets at most one successor and one predecessor, and no cycles.
  const n = kept.length;
  const pairs = [];
  for (let a = 0; a < n; a++) {
    for (let b = 0; b < n; b++) {
      if (a === b) continue;
      const k = overlap(kept[a], kept[b]);
      if (k > 0) pairs.push([k, a, b]);
    }
  }
  pairs.sort((x, y) => y[0] - x[0] || x[1] - y[1] || x[2] - y[2]);
  const next = new Array(n).fill(-1);
  const prev = new Array(n).fill(-1);
  const head = Array.from({ length: n }, (_, i) => i);  // chain head of each text
  const tail = Array.from({ length: n }, (_, i) => i);  // for heads: chain tail
  const findHead = (x) => { while (head[x] !== x) x = head[x]; return x; };
  const link = new Array(n).fill(0);
  for (const [k, a, b] of pairs) {
    if (next[a] !== -1 || prev[b] !== -1) continue;
    const ha = findHead(a);
    if (ha === b) continue;  // would close a cycle
    next[a] = b; prev[b] = a; link[a] = k;
    head[b] = ha;
    tail[ha] = tail[b];
  }
  let pool = POOL_PREFIX;
  for (let s = 0; s < n; s++) {
    if (prev[s] !== -1) continue;
    let chain = kept[s];
    for (let x = s; next[x] !== -1; x = next[x]) chain += kept[next[x]].slice(link[x]);
    pool += chain.slice(overlap(pool, chain));
  }
  const offsets = new Map();
  for (const t of distinct) offsets.set(t, pool.indexOf(t));
  return { pool, offsets, distinct: distinct.length };
}

// ---------------------------------------------------------------------------
// Similar-character groups, read by the matcher: 25 groups of look-alike ASCII
// characters, one byte per member, bit 7 on each group's last member.

const SIMILAR_GROUPS = [
  '1i|l!/\\j', '4y', 'l7j', 'z2s', 's~', 'o0q#', 'c<({[', '])}j>d', 'uv', 's5$',
  'e3', '4a@^\\', '^n', '7t', '6b', '8b', '6a', '.,`\'', ':;', '6g', '9g', '9e',
  'q9', '+t', '-_',
];

function similarGroupsBytes() {
  const bytes = [];
  for (const g of SIMILAR_GROUPS) {
    [...g].forEach((ch, i) => bytes.push(ch.charCodeAt(0) | (i === g.length - 1 ? 0x80 : 0)));
  }
  return Buffer.from(bytes);
}

// ---------------------------------------------------------------------------
// Blob.

function encodeRecord(r, offsets) {
  const b = Buffer.alloc(6);
  let w;
  if (r.kind === 'text') {
    const off = offsets.get(r.text);
    const len = r.text.length;
    w = (r.start | ((off >> 8) & 7) << 20 | (len & 15) << 23 | (len >> 4 & 1) << 27 | 1 << 28) >>> 0;
    b.writeUInt32LE(w, 0);
    b[4] = off & 0xff;
  } else {
    w = (r.start | r.code << 20) >>> 0;
    b.writeUInt32LE(w, 0);
    b[4] = (r.end - r.start) | (r.offset ? 0x80 : 0);
  }
  b[5] = r.gate;
  return b;
}

function checkRegion(records, region) {
  let prevEnd = -1;
  for (const r of records) {
    const where = `${region} record at ${U(r.start)}`;
    if (r.start <= prevEnd) fail(`${where}: not sorted or overlaps the previous record`);
    prevEnd = r.end;
    if (r.start > 0xfffff) fail(`${where}: code point does not fit in 20 bits`);
    for (let c = r.start; c <= r.end; c++) {
      if (c >= 0xd800 && c <= 0xdfff) fail(`${region}: ${U(c)} is a surrogate`);
      const changes = toLower(c) !== c;
      if (region === 'main' && c < 0x80) fail(`main: ${U(c)} is below U+0080`);
      if (region === 'main' && changes) fail(`main: lowercasing changes ${U(c)}`);
      if (region === 'case-sensitive' && !changes) fail(`case-sensitive: lowercasing leaves ${U(c)} unchanged`);
    }
    if (r.kind === 'cp') {
      const L = r.end - r.start;
      if (L > MAX_L) fail(`${where}: range longer than 128 code points`);
      const top = r.code + (r.offset ? L : 0);
      if (r.code !== 0 && (r.code < 1 || top > 127)) fail(`${where}: translation leaves 1..127`);
      if (r.code === 0 && r.offset) fail(`${where}: a removal record cannot be offset-flagged`);
      for (let x = r.code; r.code !== 0 && x <= top; x += 1) {
        if (x >= 0x41 && x <= 0x5a) fail(`${where}: translation is a capital letter`);
        if (!r.offset) break;
      }
    } else {
      if (r.text.length < 2 || r.text.length > 31) fail(`${where}: text length outside 2..31`);
      if (/[^\x20-\x7e]/.test(r.text) || /[A-Z]/.test(r.text)) fail(`${where}: text is not lowercase printable ASCII`);
    }
    if (r.gate >= 128) fail(`${where}: gate byte ${r.gate} out of range`);
  }
}

function build() {
  const { chosen, mechanicalFiles } = collect();
  const main = [];
  const cased = [];
  const droppedCapitals = [];
  for (const c of [...chosen.keys()].sort((a, b) => a - b)) {
    const v = chosen.get(c);
    if (c < 0x80) fail(`${v.where}: ${U(c)} is ASCII; nothing below U+0080 is listed`);
    if (c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff)) fail(`${v.where}: ${U(c)} is not a scalar value`);
    if (toLower(c) !== c) {
      if (!v.reviewed) { droppedCapitals.push(c); continue; }
      cased.push([c, v]);
    } else {
      main.push([c, v]);
    }
  }
  const mainRecords = buildRecords(main);
  const casedRecords = buildRecords(cased);
  checkRegion(mainRecords, 'main');
  checkRegion(casedRecords, 'case-sensitive');

  const texts = [...mainRecords, ...casedRecords].filter((r) => r.kind === 'text').map((r) => r.text);
  const { pool, offsets, distinct } = packPool(['>>', '<<', ...texts]);
  if (pool.length > 2048) fail(`string pool of ${pool.length} bytes exceeds 11-bit offsets`);
  for (const r of [...mainRecords, ...casedRecords]) {
    if (r.kind !== 'text') continue;
    const off = offsets.get(r.text);
    if (off < 0 || off > 2047) fail(`record at ${U(r.start)}: pool offset ${off} out of range`);
    if (pool.slice(off, off + r.text.length) !== r.text) fail(`record at ${U(r.start)}: pool slice mismatch`);
  }

  const similar = similarGroupsBytes();
  if (similar.length !== 73) fail(`similar groups hold ${similar.length} bytes, not 73`);
  const mainOffset = 6;
  const casedOffset = mainOffset + 6 * mainRecords.length;
  const similarOffset = casedOffset + 6 * casedRecords.length;
  const poolOffset = similarOffset + similar.length;
  const size = poolOffset + pool.length;
  if (size > 0xffff) fail(`table of ${size} bytes does not fit 16-bit header words`);
  if (mainRecords.length === 0 || casedRecords.length === 0) fail('a region is empty');

  const header = Buffer.alloc(6);
  header.writeUInt16LE(casedOffset, 0);
  header.writeUInt16LE(similarOffset, 2);
  header.writeUInt16LE(poolOffset, 4);
  const blob = Buffer.concat([
    header,
    ...mainRecords.map((r) => encodeRecord(r, offsets)),
    ...casedRecords.map((r) => encodeRecord(r, offsets)),
    similar,
    Buffer.from(pool, 'ascii'),
  ]);
  if (blob.length !== size) fail('internal: blob size mismatch');
  // The pool must reach the end of the blob and stay inside it.
  for (const r of [...mainRecords, ...casedRecords]) {
    if (r.kind === 'text' && poolOffset + offsets.get(r.text) + r.text.length > size) {
      fail(`record at ${U(r.start)}: pool slice leaves the blob`);
    }
  }

  const layout = { size, mainOffset, casedOffset, similarOffset, poolOffset,
    mainLast: mainRecords.length - 1, casedLast: casedRecords.length - 1 };
  return { blob, layout, mainRecords, casedRecords, pool, distinct, offsets, droppedCapitals, mechanicalFiles };
}

function constantsHeader(l) {
  return `// Generated by tools/gen_codepoint_table.mjs from data/mechanical/*.txt and data/reviewed/*.txt.
// Do not edit; rebuild with the regen_tables target.
// Layout constants of core/data/codepoints.bin (described in core/src/codepoint_table.cpp).
#ifndef GLYPHMEND_DATA_CODEPOINTS_CONSTANTS_H_
#define GLYPHMEND_DATA_CODEPOINTS_CONSTANTS_H_

#include <cstddef>
#include <cstdint>

namespace glyphmend::detail {

inline constexpr std::size_t kCodepointTableSize = ${l.size};
inline constexpr std::uint32_t kMainRegionOffset = ${l.mainOffset};
inline constexpr std::int32_t kMainLastIndex = ${l.mainLast};
inline constexpr std::uint32_t kCaseSensitiveOffset = ${l.casedOffset};
inline constexpr std::int32_t kCaseSensitiveLastIndex = ${l.casedLast};
inline constexpr std::uint32_t kSimilarGroupsOffset = ${l.similarOffset};
inline constexpr std::uint32_t kSimilarGroupsSize = ${l.poolOffset - l.similarOffset};
inline constexpr std::uint32_t kStringPoolOffset = ${l.poolOffset};

}  // namespace glyphmend::detail

#endif  // GLYPHMEND_DATA_CODEPOINTS_CONSTANTS_H_
`;
}

// Page indexes of both regions (tools/lib/table_common.mjs).
const PAGE_BITS = 8;
const PAGE_LIMIT = 0x300;  // planes 0 to 2; the rest is searched without an index

function indexHeader(t) {
  const main = startCountIndex(t.mainRecords.map((r) => r.start), PAGE_BITS, PAGE_LIMIT);
  const cased = startCountIndex(t.casedRecords.map((r) => r.start), PAGE_BITS, PAGE_LIMIT);
  const busiest = (ix) => Math.max(0, ...ix.slice(1).map((v, i) => v - ix[i]));
  return `// Generated by tools/gen_codepoint_table.mjs from data/mechanical/*.txt and data/reviewed/*.txt.
// Do not edit; rebuild with the regen_tables target.
// Page indexes of the two record regions of core/data/codepoints.bin, built
// with it. Entry p of an index is the number of the region's records whose
// start is below p << kCodepointPageBits. The one record that can cover a code
// point c of page p, the last one starting at or before c, is among the
// records index[p] - 1 .. index[p + 1] - 1; for a page past the index, among
// the records from the last entry - 1 to the end of the region. At most
// ${busiest(main)} main records and ${busiest(cased)} case-sensitive records start in one page.
#ifndef GLYPHMEND_DATA_CODEPOINTS_INDEX_H_
#define GLYPHMEND_DATA_CODEPOINTS_INDEX_H_

#include <cstddef>
#include <cstdint>

namespace glyphmend::detail {

// The table the indexes were built with (checked against codepoints_constants.h).
inline constexpr std::size_t kCodepointIndexTableSize = ${t.layout.size};
inline constexpr std::int32_t kCodepointIndexMainRecords = ${t.mainRecords.length};
inline constexpr std::int32_t kCodepointIndexCaseSensitiveRecords = ${t.casedRecords.length};

inline constexpr unsigned kCodepointPageBits = ${PAGE_BITS};
${cppArray(`inline constexpr std::uint16_t kMainPageIndex[${main.length}]`, main)}
${cppArray(`inline constexpr std::uint16_t kCaseSensitivePageIndex[${cased.length}]`, cased)}
}  // namespace glyphmend::detail

#endif  // GLYPHMEND_DATA_CODEPOINTS_INDEX_H_
`;
}

// ---------------------------------------------------------------------------
// Statistics and dump.

function gateText(g) {
  const parts = [];
  if (g & 1) parts.push('diacritic');
  if (g & 2) parts.push('turkish');
  if (g >= 12) parts.push(SCRIPT_KEYS[(g >> 2) & 31] ?? `bit${(g >> 2) & 31}`);
  return parts.join('+') || '-';
}

function printStats(t) {
  const { mainRecords: m, casedRecords: cs, layout: l } = t;
  const count = (rs) => rs.reduce((n, r) => n + r.end - r.start + 1, 0);
  const cpRecs = m.filter((r) => r.kind === 'cp' && r.code !== 0);
  const strRecs = m.filter((r) => r.kind === 'text');
  const rmRecs = m.filter((r) => r.kind === 'cp' && r.code === 0);
  const out = [];
  out.push(`blob: ${l.size} bytes; header ${l.casedOffset} ${l.similarOffset} ${l.poolOffset}`);
  out.push(`main region: ${m.length} records, ${count(m)} code points, U+${hex(m[0].start)}..U+${hex(m[m.length - 1].end)}`);
  out.push(`  code-point records: ${cpRecs.length} (${count(cpRecs)} code points; ${cpRecs.filter((r) => r.offset).length} offset-flagged)`);
  out.push(`  string records: ${strRecs.length}`);
  out.push(`  removal records: ${rmRecs.length} (${count(rmRecs)} code points)`);
  out.push(`  longest range: L = ${Math.max(...m.map((r) => r.end - r.start))}`);
  out.push(`case-sensitive region: ${cs.length} records, ${count(cs)} code points, ${cs.filter((r) => r.kind === 'text').length} string records`);
  const allText = [...m, ...cs].filter((r) => r.kind === 'text');
  const lens = new Map();
  for (const r of strRecs) lens.set(r.text.length, (lens.get(r.text.length) ?? 0) + 1);
  out.push(`text lengths (main): ${[...lens].sort((a, b) => a[0] - b[0]).map(([k, v]) => `${k}:${v}`).join(' ')}`);
  const pairs = new Set(allText.map((r) => `${t.offsets.get(r.text)}/${r.text.length}`));
  const covered = new Uint8Array(t.pool.length);
  for (const r of allText) covered.fill(1, t.offsets.get(r.text), t.offsets.get(r.text) + r.text.length);
  const csLens = cs.filter((r) => r.kind === 'text').map((r) => r.text.length).join(' ');
  out.push(`string pool: ${t.pool.length} bytes (${covered.length - covered.reduce((a, b) => a + b, 0)} in no text); ` +
    `${allText.length} string records use ${pairs.size} distinct slices; case-sensitive text lengths: ${csLens}`);
  const dia = m.filter((r) => r.gate & 1);
  const diaBy = new Map();
  for (const r of dia) {
    const k = r.gate & 2 ? 'turkish' : r.gate >= 12 ? SCRIPT_KEYS[(r.gate >> 2) & 31] : 'no other gate';
    diaBy.set(k, (diaBy.get(k) ?? 0) + 1);
  }
  out.push(`diacritic flag: ${dia.length} main records (${[...diaBy].map(([k, v]) => `${v} ${k}`).join(', ')}), ${cs.filter((r) => r.gate & 1).length} case-sensitive`);
  out.push(`turkish flag: ${m.filter((r) => r.gate & 2).map((r) => `U+${hex(r.start)}`).join(' ')}`);
  out.push('script gates of the main region (bit key: records / code points):');
  const byGate = new Map();
  for (const r of m) {
    const bit = r.gate >= 12 ? (r.gate >> 2) & 31 : -1;
    const e = byGate.get(bit) ?? { recs: 0, cps: 0, lo: Infinity, hi: -1 };
    e.recs++; e.cps += r.end - r.start + 1; e.lo = Math.min(e.lo, r.start); e.hi = Math.max(e.hi, r.end);
    byGate.set(bit, e);
  }
  for (const [bit, e] of [...byGate].sort((a, b) => a[0] - b[0])) {
    const key = bit < 0 ? 'none' : `${bit} ${SCRIPT_KEYS[bit]}`;
    out.push(`  ${key}: ${e.recs} / ${e.cps} (U+${hex(e.lo)}..U+${hex(e.hi)})`);
  }
  out.push(`gate bytes used: ${[...new Set([...m, ...cs].map((r) => r.gate))].sort((a, b) => a - b).join(' ')}`);
  out.push(`removal records: ${rmRecs.map((r) => (r.start === r.end ? `U+${hex(r.start)}` : `U+${hex(r.start)}..U+${hex(r.end)}`) + (r.gate ? `(${gateText(r.gate)})` : '')).join(' ')}`);
  const names = nameMap();
  const fam = new Map();
  for (const r of m) {
    for (let c = r.start; c <= r.end; c++) {
      const word = (names.get(c) ?? unicodeDataMap().get(c)?.name ?? '<unassigned>').split(' ')[0];
      const f = fam.get(word) ?? { cps: 0, single: 0, text: 0, removed: 0 };
      f.cps++;
      if (r.kind === 'text') f.text++; else if (r.code === 0) f.removed++; else f.single++;
      fam.set(word, f);
    }
  }
  const sorted = [...fam].sort((a, b) => b[1].cps - a[1].cps || (a[0] < b[0] ? -1 : 1));
  const top = sorted.slice(0, 30);
  out.push(`name families: ${fam.size}; the 30 largest hold ${top.reduce((n, [, f]) => n + f.cps, 0)} of ${count(m)} code points`);
  for (const [w, f] of argv.includes('--families') ? sorted : top) out.push(`  ${w.padEnd(16)} ${String(f.cps).padStart(5)}  ${f.single} / ${f.text} / ${f.removed}`);
  if (t.droppedCapitals.length) {
    out.push(`mechanical proposals dropped for capitals: ${t.droppedCapitals.length}`);
  }
  console.log(out.join('\n'));
}

function dump(t, path) {
  const lines = [];
  for (const [region, rs] of [['main', t.mainRecords], ['case', t.casedRecords]]) {
    for (const r of rs) {
      for (let c = r.start; c <= r.end; c++) {
        let value;
        if (r.kind === 'text') value = `text ${Buffer.from(r.text).toString('hex')}`;
        else if (r.code === 0) value = 'removed -';
        else value = `cp ${(r.code + (r.offset ? c - r.start : 0)).toString(16)}`;
        lines.push(`${region} ${c.toString(16)} ${value} ${r.gate}`);
      }
    }
  }
  writeFileSync(path, `${lines.join('\n')}\n`);
}

// ---------------------------------------------------------------------------

try {
  const t = build();
  const ok1 = writeOrCheck('core/data/codepoints.bin', t.blob);
  const ok2 = writeOrCheck('core/data/codepoints_constants.h', constantsHeader(t.layout));
  const ok3 = writeOrCheck('core/data/codepoints_index.h', indexHeader(t));
  if (argv.includes('--stats')) printStats(t);
  const d = argv.indexOf('--dump');
  if (d >= 0) dump(t, argv[d + 1]);
  if (!ok1 || !ok2 || !ok3) process.exitCode = 1;
} catch (e) {
  if (!(e instanceof DataError)) throw e;
  console.error(`gen_codepoint_table: ${e.message}; table not written`);
  process.exitCode = 2;
}

#!/usr/bin/env node
// Generates core/data/bidi.bin (the bidi class and paired-bracket blob that
// core/src/bidi/class.cpp reads in place) and core/data/bidi_constants.h.
//
// Content: the Unicode 16.0 Bidi_Class (extracted/DerivedBidiClass) of every
// assigned code point (UnicodeData, ranges expanded) except nonspacing marks
// (class NSM), private use (Co) and surrogates (Cs), plus the unassigned code
// points whose default class is BN that the cure must still see as boundary
// neutrals: U+2065, U+FDD0..U+FDEF, U+FFF0..U+FFF8, the last two code points
// of planes 0..13, U+E0000, U+E0002..U+E001F, U+E0080..U+E00FF. No other
// unassigned code point is listed. Brackets come from BidiBrackets, keyed by
// the canonical decomposition of the opening bracket (U+2329 -> U+3008).
//
// Layout (little-endian): u16 324 (offset of the first class record), u16
// index of the last class record, 64 bracket records of 5 bytes, then the
// class records of 6 bytes. Class record: u16 first code point bits 0..15;
// byte 2 = first bits 16..19 | class bits 0..3 << 4; byte 3 = class bits
// 4..7; u16 length L (covers first..first+L). Bracket record: u16 canonical
// opening bracket bits 0..15 (0 = the opening bracket itself); byte 2 =
// canonical bits 16..19 | opening bits 0..3 << 4; byte 3 = opening bits
// 4..7 | offset magnitude << 4 | sign << 7; byte 4 = opening bits 8..15.
//
// The generator checks every published figure of the table (record and code
// point counts, per-class counts, bracket offsets) and fails loudly when the
// Unicode data does not produce them.
//
// Usage: node tools/gen_bidi_table.mjs [--check]
import { load, unicodeDataMap, rangeOf, cp, hex, writeOrCheck } from './lib/ucd.mjs';
import { startCountIndex, cppArray } from './lib/table_common.mjs';

// The stored class values, in this order (core/src/bidi/class.h mirrors it).
const CLASSES = ['B', 'S', 'WS', 'ON', 'ET', 'ES', 'CS', 'EN', 'L', 'BN', 'R', 'AN', 'AL',
  'LRE', 'RLE', 'PDF', 'LRO', 'RLO', 'LRI', 'RLI', 'FSI', 'PDI'];
const CLASS_VALUE = new Map(CLASSES.map((c, i) => [c, i]));

function fail(message) {
  console.error(`gen_bidi_table: ${message}`);
  process.exit(1);
}

function expect(what, actual, expected) {
  if (actual !== expected) fail(`${what}: got ${actual}, expected ${expected}`);
}

// --- Class of every code point (DerivedBidiClass lists assigned and default ranges).
const bidiClass = new Map();
for (const rec of load('extracted/DerivedBidiClass')) {
  const [a, b] = rangeOf(rec);
  for (let c = a; c <= b; c++) bidiClass.set(c, rec.class);
}

// --- The listed code points.
const listed = new Map();  // code point -> class name
let nsm = 0, privateUse = 0;
for (const [c, rec] of unicodeDataMap()) {
  if (rec.category === 'Cs') continue;
  if (rec.category === 'Co') { privateUse++; continue; }
  const k = bidiClass.get(c);
  if (k === undefined) fail(`U+${hex(c)} is assigned but has no Bidi_Class`);
  if (k === 'NSM') { nsm++; continue; }
  if (!CLASS_VALUE.has(k)) fail(`U+${hex(c)} has unknown class ${k}`);
  listed.set(c, k);
}
expect('nonspacing marks left out', nsm, 2028);
expect('private use code points left out', privateUse, 137468);

const extraBN = [[0x2065, 0x2065], [0xFDD0, 0xFDEF], [0xFFF0, 0xFFF8], [0xE0000, 0xE0000],
  [0xE0002, 0xE001F], [0xE0080, 0xE00FF]];
for (let plane = 0; plane <= 13; plane++) extraBN.push([plane * 0x10000 + 0xFFFE, plane * 0x10000 + 0xFFFF]);
for (const [a, b] of extraBN) {
  for (let c = a; c <= b; c++) {
    if (listed.has(c)) fail(`U+${hex(c)} should be unassigned`);
    if (bidiClass.get(c) !== 'BN') fail(`U+${hex(c)} does not default to BN`);
    listed.set(c, 'BN');
  }
}
expect('listed code points', listed.size, 153264);

// --- Class ranges: maximal runs of consecutive code points with one class.
const ranges = [];
for (const c of [...listed.keys()].sort((x, y) => x - y)) {
  const k = listed.get(c);
  const last = ranges[ranges.length - 1];
  if (last && last.cls === k && last.last + 1 === c && last.last - last.first < 0xFFFF) {
    last.last = c;
  } else {
    ranges.push({ first: c, last: c, cls: k });
  }
}
for (const r of ranges) if (r.first > 0xFFFFF) fail(`U+${hex(r.first)} lies beyond plane 15`);
expect('class-range records', ranges.length, 1229);
expect('single code point records', ranges.filter((r) => r.first === r.last).length, 273);
const longest = ranges.reduce((m, r) => (r.last - r.first > m.last - m.first ? r : m));
expect('longest record', `${hex(longest.first)}..${hex(longest.last)}`, '20000..2A6DF');

const perClass = {
  B: [5, 7], S: [3, 3], WS: [7, 17], ON: [198, 6751], ET: [24, 77], ES: [9, 12], CS: [13, 15],
  EN: [14, 178], L: [772, 142694], BN: [28, 410], R: [76, 1544], AN: [9, 73], AL: [62, 1474],
  LRE: [1, 1], RLE: [1, 1], PDF: [1, 1], LRO: [1, 1], RLO: [1, 1], LRI: [1, 1], RLI: [1, 1],
  FSI: [1, 1], PDI: [1, 1],
};
for (const [k, [records, points]] of Object.entries(perClass)) {
  const rs = ranges.filter((r) => r.cls === k);
  expect(`${k} records`, rs.length, records);
  expect(`${k} code points`, rs.reduce((n, r) => n + r.last - r.first + 1, 0), points);
}

// --- Brackets: one record per pair, keyed by the opening bracket.
const decomposition = (c) => {
  const m = unicodeDataMap().get(c)?.characterDecompositionMapping;
  if (!m || m.startsWith('<')) return 0;  // compatibility mappings do not count
  const parts = m.split(' ');
  return parts.length === 1 ? cp(parts[0]) : 0;
};
const brackets = [];
for (const rec of load('BidiBrackets')) {
  if (rec.type !== 'o') continue;
  const open = cp(rec.codepoint);
  const close = cp(rec.bracket);
  const offset = close - open;
  if (open > 0xFFFF || close > 0xFFFF) fail(`bracket U+${hex(open)} lies outside the BMP`);
  if (Math.abs(offset) > 7) fail(`bracket U+${hex(open)} has offset ${offset}`);
  brackets.push({ open, close, offset, canonical: decomposition(open) });
}
brackets.sort((x, y) => x.open - y.open);
expect('bracket records', brackets.length, 64);
const unusual = brackets.filter((b) => b.offset !== 1).map((b) => `${hex(b.open)}:${b.offset}`).join(' ');
expect('bracket offsets other than +1', unusual, '005B:2 007B:2 298D:3 298F:-1 FF3B:2 FF5B:2');
const canonical = brackets.filter((b) => b.canonical).map((b) => `${hex(b.open)}>${hex(b.canonical)}`).join(' ');
expect('canonical bracket fields', canonical, '2329>3008');

// --- The blob.
const FIRST_RECORD = 4 + 5 * brackets.length;
expect('first record offset', FIRST_RECORD, 324);
const size = FIRST_RECORD + 6 * ranges.length;
expect('blob size', size, 7698);
const blob = Buffer.alloc(size);
blob.writeUInt16LE(FIRST_RECORD, 0);
blob.writeUInt16LE(ranges.length - 1, 2);
brackets.forEach((b, i) => {
  const o = 4 + 5 * i;
  blob.writeUInt16LE(b.canonical & 0xFFFF, o);
  blob[o + 2] = ((b.canonical >> 16) & 0x0F) | ((b.open & 0x0F) << 4);
  blob[o + 3] = ((b.open >> 4) & 0x0F) | (Math.abs(b.offset) << 4) | (b.offset < 0 ? 0x80 : 0);
  blob[o + 4] = (b.open >> 8) & 0xFF;
});
ranges.forEach((r, i) => {
  const o = FIRST_RECORD + 6 * i;
  const v = CLASS_VALUE.get(r.cls);
  blob.writeUInt16LE(r.first & 0xFFFF, o);
  blob[o + 2] = ((r.first >> 16) & 0x0F) | ((v & 0x0F) << 4);
  blob[o + 3] = (v >> 4) & 0x0F;
  blob.writeUInt16LE(r.last - r.first, o + 4);
});

const ascii = [];
for (let c = 0; c < 128; c++) ascii.push(listed.has(c) ? CLASS_VALUE.get(listed.get(c)) : 22);
const asciiRows = Array.from({ length: 8 }, (_, r) => '    ' + ascii.slice(16 * r, 16 * r + 16).join(', ') + ',').join('\n');

// Page index of the class records (tools/lib/table_common.mjs): planes 0 to
// 2 in pages of 256 code points; the few records of the higher planes (tags,
// noncharacters) are searched without it.
const PAGE_BITS = 8;

// The paired brackets of ASCII, so that rule N0 needs no search for them:
// the key (the opening bracket) of each ASCII bracket, bit 7 set for a
// closing one, 0 for every other byte.
const asciiBrackets = new Array(128).fill(0);
for (const b of brackets) {
  const key = b.canonical || b.open;
  if ((b.open < 0x80 || b.close < 0x80) && (key >= 0x80 || key === 0)) fail(`bracket U+${hex(b.open)} has no ASCII key`);
  if (b.open < 0x80) asciiBrackets[b.open] = key;
  if (b.close < 0x80) asciiBrackets[b.close] = key | 0x80;
}
const pageIndex = startCountIndex(ranges.map((r) => r.first), PAGE_BITS, 0x300);

const header = `// Generated by tools/gen_bidi_table.mjs from Unicode 16.0.0 DerivedBidiClass, UnicodeData, BidiBrackets.
// Do not edit; rebuild with the regen_tables target.
// Layout constants of core/data/bidi.bin (described in core/src/bidi/class.cpp).
#ifndef GLYPHMEND_DATA_BIDI_CONSTANTS_H_
#define GLYPHMEND_DATA_BIDI_CONSTANTS_H_

#include <cstddef>
#include <cstdint>

namespace glyphmend::detail {

// Byte offset of the first class-range record.
inline constexpr std::size_t kBidiFirstRecordOffset = ${FIRST_RECORD};
// Index of the last class-range record (${ranges.length} records of 6 bytes).
inline constexpr std::size_t kBidiLastRecordIndex = ${ranges.length - 1};
// Number of bracket records (5 bytes each, from offset 4).
inline constexpr std::size_t kBidiBracketCount = ${brackets.length};
// Size of the whole blob in bytes.
inline constexpr std::size_t kBidiTableSize = ${size};
// Code points listed by the class records.
inline constexpr std::size_t kBidiListedCodePoints = ${listed.size};

// Class values of U+0000..U+007F (22 = not listed), the same data as the
// records, so that ASCII text needs no binary search.
inline constexpr unsigned char kAsciiBidiClass[128] = {
${asciiRows}
};

// Page index of the class records: entry p is the number of records whose
// first code point is below p << ${PAGE_BITS}. The one record that can cover a
// code point c of page p, the last one starting at or before c, is among the
// records kBidiPageIndex[p] - 1 .. kBidiPageIndex[p + 1] - 1; for a page
// past the index, among the records from the last entry - 1 to the end.
inline constexpr unsigned kBidiPageBits = ${PAGE_BITS};
// The bracket records of ASCII brackets, per byte: the key (the opening
// bracket) with bit 7 set for a closing bracket; 0 when the byte is none.
${cppArray('inline constexpr unsigned char kAsciiBracket[128]', asciiBrackets)}
inline constexpr std::size_t kBidiPageIndexSize = ${pageIndex.length};
${cppArray(`inline constexpr std::uint16_t kBidiPageIndex[${pageIndex.length}]`, pageIndex)}
}  // namespace glyphmend::detail

#endif  // GLYPHMEND_DATA_BIDI_CONSTANTS_H_
`;

const okBin = writeOrCheck('core/data/bidi.bin', blob);
const okHeader = writeOrCheck('core/data/bidi_constants.h', header);
if (!okBin || !okHeader) process.exitCode = 1;

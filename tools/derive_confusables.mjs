// Derives data/mechanical/30-confusables.txt from ICU's confusable skeletons.
//
// Approach: tools/confusables/skeleton (a small ICU program, see its README)
// prints the UTS #39 skeleton of every code point. A skeleton is written in
// the prototype alphabet of confusables.txt, which is not plain ASCII: m has
// the skeleton "rn", the digit 1 and the capital I have "l", the quote " has
// "''". So the skeleton of a character is read back into ASCII by cutting it
// into the skeletons of ASCII characters (longest first) and writing, for each
// piece, the preferred ASCII character with that skeleton (a lowercase letter
// before a capital before a digit before punctuation, except that a digit or
// number by its name reads a piece it shares with a letter as the digit: O
// and 0, l and 1; the piece "rn" is read as m). The rules,
// in the order they are applied (each rejected character is counted under its
// rule name in the summary):
//
//   below-0080      ASCII is never listed.
//   unassigned      not assigned in Unicode 16.0 (ICU 72 is Unicode 15.0).
//   cased           Unicode lowercasing changes it: the cure looks up the
//                   lowercase form instead, and capitals that look unlike
//                   their lowercase belong to the reviewed case-sensitive rows.
//   dropped         nonspacing marks (bidi class NSM), controls, private use,
//                   surrogates: the cure's admission filter drops them first.
//   whitespace      the cure turns them into a space before the table.
//   format          format characters (Cf: joiners, invisible operators, ...):
//                   their skeleton is themselves or an unrelated visible
//                   character; the reviewed files decide about invisibles.
//   nfkd            the compatibility decomposition (marks dropped) is
//                   already ASCII and not only spaces (a spacing accent such
//                   as ´ decomposes to a space and a mark, and keeps its
//                   prototype '): the nfkd source decides those, and the
//                   prototype is sometimes a neighbour (fullwidth [ has the
//                   prototype "(").
//   identity        the skeleton is the character itself.
//   marks-only      the skeleton was nothing but combining marks.
//   not-ascii       after dropping combining marks, some of the skeleton is
//                   not the skeleton of any ASCII character.
//   blank           the reading is empty or contains a space or a control.
//   too-long        the reading is longer than 31 bytes.
//   modifier-as-letter  a modifier letter or symbol (Lm, Sk) read as a letter
//                   or digit: a raised hook or a tiny subscript iota is not
//                   the letter it is derived from.
//   meaning         the reading has more than one letter or digit while the
//                   character is not a ligature, digraph, squared or double
//                   form by its name: INFINITY as oo, ROMAN SESTERTIUS SIGN
//                   as lls, alchemical monograms. Those spell what the
//                   symbol stands for more than they draw it; review decides.
//
// A letter read as one letter or digit plus an apostrophe (Ukrainian ghe with
// upturn, r'; Canadian syllabics with a final tick, p') loses the apostrophe
// and becomes a letter with a diacritic: the tick is part of the letter.
//
// An accepted character gets the `diacritic` flag when combining marks were
// dropped from its skeleton (the skeleton was a base plus marks), and the
// script gate of its Script property (tools/lib/sheet_gates.mjs: Greek →
// greek, Han and the CJK symbol blocks → chinese, pictographs → emojis, ...).
//
// Usage:
//   node tools/derive_confusables.mjs [--skeletons FILE] [--summary]
// Without --skeletons, /tmp/glyphmend-skeleton is run (build it first; the
// command is in tools/confusables/README.md). The output is rewritten; this
// tool is run by hand, never by the tests.
//
// Compromises: the reading is exactly what the skeleton says; whether the
// result is a good look-alike is decided by the reviewed layer, which can
// reject or correct any proposal. Characters whose skeleton leads to another
// non-ASCII character (Cherokee small letters lead to small capitals, for
// example) are not followed here: those are reviewed by eye.
//
// Tested by the codepoint table generator, which validates every line of the
// output (format, sorting, case region, gates) when it builds the blob.
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { ROOT, cp, hex, nameMap, unicodeDataMap } from './lib/ucd.mjs';
import { gateOf } from './lib/sheet_gates.mjs';
import { toLower } from './lib/table_common.mjs';

const OUTPUT = 'data/mechanical/30-confusables.txt';
const argv = process.argv.slice(2);
const skeletonFile = argv.includes('--skeletons') ? argv[argv.indexOf('--skeletons') + 1] : null;

// --- The skeletons -------------------------------------------------------

function readSkeletons() {
  const text = skeletonFile
    ? readFileSync(skeletonFile, 'utf8')
    : execFileSync('/tmp/glyphmend-skeleton', { encoding: 'utf8', maxBuffer: 1 << 28 });
  const map = new Map();
  for (const line of text.split('\n')) {
    if (!line) continue;
    const m = /^([0-9A-F]{4,6});((?:[0-9A-F]{4,6})(?: [0-9A-F]{4,6})*)?$/.exec(line);
    if (!m) throw new Error(`unexpected skeleton line: ${line}`);
    map.set(cp(m[1]), m[2] ? m[2].split(' ').map(cp) : []);
  }
  // A few well-known prototypes, so that a wrong or truncated run is noticed.
  const expect = [[0x0430, [0x61]], [0x006D, [0x72, 0x6E]], [0x0031, [0x6C]], [0x13AA, [0x41]]];
  for (const [c, want] of expect) {
    const got = map.get(c);
    if (!got || got.join() !== want.join()) {
      throw new Error(`skeleton of U+${hex(c)} is ${got}, expected ${want}: wrong ICU output?`);
    }
  }
  return map;
}

const skeletons = readSkeletons();
const data = unicodeDataMap();
const names = nameMap();
const category = (c) => data.get(c)?.category ?? 'Cn';
const isMark = (c) => category(c).startsWith('M');

// Follows the skeleton mapping to a fixed point (ICU's is already stable;
// this guards against a prototype that itself has a prototype).
function skeletonOf(c) {
  let seq = skeletons.get(c) ?? [c];
  for (let round = 0; round < 8; round++) {
    const next = seq.flatMap((x) => (skeletons.has(x) ? skeletons.get(x) : [x]));
    if (next.join() === seq.join()) return seq;
    seq = next;
  }
  throw new Error(`skeleton of U+${hex(c)} does not settle`);
}

// Lowercasing as the cure does it: first code point of the full mapping.
const isCased = (c) => toLower(c) !== c;

// Reading a skeleton back into ASCII. Preference among ASCII characters
// sharing a skeleton: lowercase letters, then digits, then punctuation, then
// capitals (lowercased in the end anyway).
const rank = (a) => (/[a-z]/.test(a) ? 0 : /[A-Z]/.test(a) ? 1 : /[0-9]/.test(a) ? 2 : 3);
const asciiForPiece = new Map();
const digitForPiece = new Map();
for (let a = 0x21; a <= 0x7e; a++) {
  const key = skeletonOf(a).filter((x) => !isMark(x)).join(' ');
  const ch = String.fromCharCode(a);
  const old = asciiForPiece.get(key);
  if (!old || rank(ch) < rank(old)) asciiForPiece.set(key, ch);
  if (/[0-9]/.test(ch)) digitForPiece.set(key, ch);
}
const pieceLengths = [...new Set([...asciiForPiece.keys()].map((k) => k.split(' ').length))]
  .sort((x, y) => y - x);

// A piece shared by a letter and a digit (O and 0, l and 1) is read as the
// digit when the character is a digit or number by its name.
function readBack(seq, numeric) {
  let out = '';
  for (let i = 0; i < seq.length;) {
    let found = null;
    for (const n of pieceLengths) {
      if (i + n > seq.length) continue;
      const key = seq.slice(i, i + n).join(' ');
      const piece = (numeric && digitForPiece.get(key)) || asciiForPiece.get(key);
      if (piece !== undefined) { found = [piece, n]; break; }
    }
    if (!found) return null;
    out += found[0];
    i += found[1];
  }
  return out.toLowerCase();
}

// --- The rules -----------------------------------------------------------

const bidiNsm = (c) => data.get(c)?.bidirectionalCategory === 'NSM';
const MULTI_OK = /\b(LIGATURE|DIGRAPH|TRIGRAPH|LETTER [A-Z]{2,3}\b|SQUARE|SQUARED|ROMAN NUMERAL|SMALL LETTER [A-Z][A-Z]|DOUBLE)\b/;

function classify(c) {
  if (c < 0x80) return { rule: 'below-0080' };
  if (!data.has(c)) return { rule: 'unassigned' };
  if (isCased(c)) return { rule: 'cased' };
  const gc = category(c);
  if (bidiNsm(c) || gc === 'Mn' || gc === 'Me' || gc === 'Cc' || gc === 'Co' || gc === 'Cs') {
    return { rule: 'dropped' };
  }
  if (gc === 'Zs' || gc === 'Zl' || gc === 'Zp') return { rule: 'whitespace' };
  if (gc === 'Cf') return { rule: 'format' };
  const nfkd = String.fromCodePoint(c).normalize('NFKD').replace(/\p{M}/gu, '');
  if (/^[\x20-\x7e]*[\x21-\x7e][\x20-\x7e]*$/.test(nfkd) && nfkd !== String.fromCodePoint(c)) {
    return { rule: 'nfkd' };
  }
  const seq = skeletonOf(c);
  if (seq.length === 1 && seq[0] === c) return { rule: 'identity' };
  const base = seq.filter((x) => !isMark(x));
  if (base.length === 0) return { rule: 'marks-only' };
  const name = names.get(c) ?? '';
  let text = readBack(base, /\b(DIGIT|NUMBER)\b/.test(name));
  let diacritic = base.length < seq.length;
  if (text === null) return { rule: 'not-ascii' };
  if (text.length === 0 || /[\x00-\x20\x7f]/.test(text)) return { rule: 'blank' };
  if (text.length > 31) return { rule: 'too-long' };
  if ((gc === 'Lm' || gc === 'Sk') && /[a-z0-9]/.test(text)) return { rule: 'modifier-as-letter', text };
  if (gc.startsWith('L') && /^(?:'[a-z0-9]|[a-z0-9]')$/.test(text)) {
    text = text.replace("'", '');
    diacritic = true;
  }
  if ((text.match(/[a-z0-9]/g) ?? []).length > 1 && !MULTI_OK.test(name)) {
    return { rule: 'meaning', text };
  }
  return { rule: 'accept', text, diacritic };
}

// --- Output --------------------------------------------------------------

const counts = new Map();
const accepted = [];
const rejectedSamples = new Map();
for (const c of [...skeletons.keys()].sort((a, b) => a - b)) {
  const r = classify(c);
  counts.set(r.rule, (counts.get(r.rule) ?? 0) + 1);
  if (r.rule === 'accept') {
    accepted.push({ c, text: r.text, flags: [r.diacritic ? 'diacritic' : null, gateOf(c)].filter(Boolean) });
  } else if (r.text) {
    if (!rejectedSamples.has(r.rule)) rejectedSamples.set(r.rule, []);
    rejectedSamples.get(r.rule).push(`U+${hex(c)} ${r.text} ${names.get(c)}`);
  }
}

if (argv.includes('--summary')) {
  console.log([...counts].map(([k, v]) => `${k}: ${v}`).join('\n'));
  for (const [rule, list] of rejectedSamples) console.log(`\n${rule}:\n  ${list.join('\n  ')}`);
}

// Consecutive code points with the same flags become one line: a range with
// one text, or an offset range when the one-letter texts count up.
const quote = (t) => `"${t.replace(/[\\"]/g, (m) => `\\${m}`)}"`;
const lines = [];
for (let i = 0; i < accepted.length;) {
  const a = accepted[i];
  let j = i;
  const same = (x, y) => x.c + 1 === y.c && x.flags.join() === y.flags.join();
  while (j + 1 < accepted.length && same(accepted[j], accepted[j + 1]) && accepted[j + 1].text === a.text) j++;
  let offset = false;
  if (j === i && a.text.length === 1) {
    // Only runs of four or more, so that two neighbours that happen to give
    // consecutive letters stay on lines of their own for the reader.
    let k = i;
    while (k + 1 < accepted.length && same(accepted[k], accepted[k + 1]) &&
           accepted[k + 1].text.length === 1 &&
           accepted[k + 1].text.charCodeAt(0) === accepted[k].text.charCodeAt(0) + 1) k++;
    if (k >= i + 3) { j = k; offset = true; }
  }
  const b = accepted[j];
  const code = j > i ? `${hex(a.c)}..${hex(b.c)}` : hex(a.c);
  const tr = offset ? `+${quote(a.text)}` : quote(a.text);
  const nm = j > i ? `${names.get(a.c)}..${names.get(b.c)}` : names.get(a.c);
  lines.push(`${code} ; ${tr} ; ${a.flags.length ? a.flags.join(' ') : '-'} ; confusable  # ${nm}`);
  i = j + 1;
}

const header = `# Confusable prototypes (UTS #39 skeletons from ICU) that read as ASCII.
# Generated by tools/derive_confusables.mjs; do not edit by hand: correct or
# reject entries in data/reviewed/ instead. The rules are in the tool.
# ${accepted.length} code points on ${lines.length} lines.
`;
writeFileSync(join(ROOT, OUTPUT), `${header}\n${lines.join('\n')}\n`);
console.log(`wrote ${OUTPUT}: ${accepted.length} code points, ${lines.length} lines`);

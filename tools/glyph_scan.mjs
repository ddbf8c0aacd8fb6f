// Finds review candidates by comparing rendered glyphs: unmapped characters
// whose drawing resembles an ASCII character, or resembles a character the
// table already maps (a twin the table may be treating inconsistently).
//
// Approach: headless Chromium draws each code point on a canvas with the
// contact sheets' font stack, at a fixed size and baseline; the page reduces
// the ink of the 48x48 cell to a grid of coverage (16x16 unless --grid says
// otherwise) and compares grids by cosine similarity, entirely inside the
// page (its DOM, dumped, carries the result). The candidates are the unmapped, assigned, non-mark code
// points that lowercasing leaves alone, outside the big ideograph, syllable
// and private-use blocks (the scan would be slow there and the sheets review
// those by stroke count instead).
//   --ascii   match against the printable ASCII characters drawn in Noto
//             Sans, Noto Serif, Noto Sans Mono and Noto Sans Bold;
//   --twins   match against every mapped character's own glyph.
//   --conflicts  compare the mapped characters with each other and list the
//             pairs drawn alike whose texts differ: one of the two readings
//             may be wrong, or the pair may be a real o/0 or l/1 split.
//   --range A..B  scan the unmapped code points of A..B (hex) instead, big
//             blocks included, and take the mapped characters of the big
//             blocks as references too (for a pass over the ideographs);
//             with --conflicts, compare only the mapped ones of A..B.
//   --grid G  the side of the coverage grid (default 16; 24 or 48 tell round
//             letters apart better, at the cost of forgiving fonts less).
// Output lines: `HEX match score` (for --twins the match is `HEX="text"`;
// for --conflicts both sides are), best first, for scores of at least --min
// (default 0.85 / 0.95 / 0.97).
//
// Usage: node tools/glyph_scan.mjs --ascii|--twins|--conflicts [--min S] [--grid G] [--range A..B] [--out FILE]
// Run by hand for a review, never by the tests; needs chromium and the fonts
// of tools/confusables/README.md.
//
// Compromises: the grid is coarse on purpose (it forgives small differences
// between fonts), so a high score only proposes a pair for the contact
// sheets: a letter with an added hook, a turned letter or a jamo with one
// more tick scores high too. Glyphs that no font draws all render as the
// same box and match each other; matches to a mapped box are dropped.
//
// Tested by use: its output is only ever a list of candidates for review.
import { writeFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { withChromium } from './lib/chromium.mjs';
import { unicodeDataMap } from './lib/ucd.mjs';
import { loadTable } from './lib/sheet_data.mjs';
import { toLower } from './lib/table_common.mjs';
import { FONT_STACK } from './lib/sheet_html.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => (args.includes(name) ? args[args.indexOf(name) + 1] : fallback);
const conflicts = args.includes('--conflicts');
const twins = args.includes('--twins') || conflicts;
if (!twins && !args.includes('--ascii')) {
  console.error('usage: node tools/glyph_scan.mjs --ascii|--twins|--conflicts [--min S] [--grid G] [--range A..B] [--out FILE]');
  process.exit(2);
}
const min = Number(option('--min', conflicts ? 0.97 : twins ? 0.95 : 0.85));
const side = Number(option('--grid', 16));
if (![8, 12, 16, 24, 48].includes(side)) {
  console.error('--grid takes a divisor of the 48-pixel cell: 8, 12, 16, 24 or 48');
  process.exit(2);
}

const SKIP_CATEGORIES = new Set(['Mn', 'Me', 'Cc', 'Cf', 'Zs', 'Zl', 'Zp', 'Co', 'Cs', 'Cn']);
const bigBlock = (c) => (c >= 0x3400 && c <= 0x9fff) || (c >= 0xac00 && c <= 0xd7a3) || (c >= 0xe000 && c <= 0xf8ff) ||
  (c >= 0xf900 && c <= 0xfaff) || (c >= 0x17000 && c <= 0x18d8f) || (c >= 0x1b170 && c <= 0x1b2ff) ||
  (c >= 0x20000 && c <= 0x3ffff) || c >= 0xf0000;

const range = option('--range', null)?.split('..').map((h) => parseInt(h, 16));
if (range && (range.length !== 2 || range.some(Number.isNaN))) {
  console.error('--range takes two hex code points, e.g. 4E00..9FFF');
  process.exit(2);
}
const inScope = range ? (c) => c >= range[0] && c <= range[1] : (c) => !bigBlock(c);

const data = unicodeDataMap();
const { merged } = loadTable();
const candidates = [];
for (const [c, r] of data) {
  if (c < 0xa0 || !inScope(c) || SKIP_CATEGORIES.has(r.category) || toLower(c) !== c || merged.has(c)) continue;
  candidates.push(c);
}
candidates.sort((a, b) => a - b);

// References: [label, code point or char, font]. Mapped twins are drawn in the
// sheets' stack; ASCII in four styles, so a serif or monospaced shape counts.
const refs = [];
if (twins) {
  for (const [c, m] of merged) {
    if (c >= 0xa0 && m.text !== null && m.text !== '' && (conflicts ? inScope(c) : range || !bigBlock(c))) refs.push([`${c.toString(16).toUpperCase()}=${JSON.stringify(m.text)}`, c, null]);
  }
} else {
  const styles = [`40px ${FONT_STACK}`, "40px 'Noto Serif', serif", "40px 'Noto Sans Mono', monospace", `bold 40px ${FONT_STACK}`];
  for (let c = 0x21; c < 0x7f; c++) for (const f of styles) refs.push([JSON.stringify(String.fromCharCode(c)), c, f]);
}

// The page script: everything is computed in the browser, and the result is
// written into a <pre> that --dump-dom prints.
const page = (cps) => `<!doctype html><html><head><meta charset="utf-8"></head><body><pre id="out"></pre><script>
const BASE = ${JSON.stringify(`40px ${FONT_STACK}`)};
const G = ${side}, N = G * G, STEP = 48 / G;
const cv = document.createElement('canvas'); cv.width = 48; cv.height = 48;
const ctx = cv.getContext('2d', { willReadFrequently: true });
function grid(cp, font, out, off) {
  ctx.clearRect(0, 0, 48, 48); ctx.font = font; ctx.fillText(String.fromCodePoint(cp), 4, 38);
  const d = ctx.getImageData(0, 0, 48, 48).data; let n = 0;
  for (let i = 0; i < N; i++) out[off + i] = 0;
  for (let y = 0; y < 48; y++) for (let x = 0; x < 48; x++) out[off + ((y / STEP) | 0) * G + ((x / STEP) | 0)] += d[(y * 48 + x) * 4 + 3] / 255;
  for (let i = 0; i < N; i++) n += out[off + i] * out[off + i];
  n = Math.sqrt(n); if (n > 0) for (let i = 0; i < N; i++) out[off + i] /= n;
  return n;
}
const REFS = ${JSON.stringify(refs)};
const RV = new Float32Array(REFS.length * N);
const RN = REFS.map(([, c, f], k) => grid(c, f || BASE, RV, k * N));
// The box a missing glyph draws: matches to it say nothing.
const box = new Float32Array(N); grid(0x10fffd, BASE, box, 0);
const isBox = RN.map((n, k) => { let s = 0; for (let i = 0; i < N; i++) s += box[i] * RV[k * N + i]; return s > 0.99; });
const v = new Float32Array(N); const lines = [];
// Mapped against mapped: each unordered pair once, skipping equal texts.
const TEXT = REFS.map(([label]) => label.slice(label.indexOf('=')));
if (${conflicts}) for (let a = 0; a < REFS.length; a++) {
  if (RN[a] === 0 || isBox[a]) continue;
  for (let b = a + 1; b < REFS.length; b++) {
    if (RN[b] === 0 || isBox[b] || TEXT[a] === TEXT[b]) continue;
    let s = 0; const oa = a * N, ob = b * N; for (let i = 0; i < N; i++) s += RV[oa + i] * RV[ob + i];
    if (s >= ${min}) lines.push(REFS[a][0] + ' ' + REFS[b][0] + ' ' + s.toFixed(3));
  }
}
for (const cp of ${JSON.stringify(cps)}) {
  if (grid(cp, BASE, v, 0) === 0) continue;
  let best = -1, at = -1;
  for (let r = 0; r < REFS.length; r++) {
    if (RN[r] === 0 || isBox[r]) continue;
    let s = 0; const o = r * N; for (let i = 0; i < N; i++) s += v[i] * RV[o + i];
    if (s > best) { best = s; at = r; }
  }
  if (at >= 0 && best >= ${min}) lines.push(cp.toString(16).toUpperCase() + ' ' + REFS[at][0] + ' ' + best.toFixed(3));
}
document.getElementById('out').textContent = lines.join('\\n');
</script></body></html>`;

const unescape = (s) => s.replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&quot;/g, '"').replace(/&amp;/g, '&');
const results = [];
withChromium('glyph-scan', (open) => {
  // One page: its lines go to results.
  const run = (name, cps) => {
    const dom = open(name, page(cps), ['--virtual-time-budget=600000', '--dump-dom'],
      { encoding: 'utf8', maxBuffer: 1 << 28, stdio: ['ignore', 'pipe', 'ignore'] });
    const body = dom.match(/<pre id="out">([\s\S]*?)<\/pre>/);
    if (!body) throw new Error(`chromium returned no result for ${name}`);
    for (const line of unescape(body[1]).split('\n')) if (line.trim()) results.push(line);
  };
  if (conflicts) return run('conflicts.html', []);
  const CHUNK = 6000;
  for (let i = 0; i < candidates.length; i += CHUNK) {
    run(`scan-${i}.html`, candidates.slice(i, i + CHUNK));
    console.error(`${Math.min(i + CHUNK, candidates.length)} of ${candidates.length} scanned`);
  }
});
results.sort((a, b) => Number(b.split(' ').at(-1)) - Number(a.split(' ').at(-1)));
const text = results.join('\n') + '\n';
const out = option('--out', null);
if (out) writeFileSync(resolve(out), text); else process.stdout.write(text);

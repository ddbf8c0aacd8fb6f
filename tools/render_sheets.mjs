// Renders contact sheets (PNG) of code points for reviewing the codepoint table by eye.
//
// Approach: for each selected code point a cell shows the glyph large, beside
// it the proposed ASCII translation drawn at the same size (so the two shapes
// can be compared directly), and below the code point, its name, the
// translation, flags/gate and the source that decided it (reviewed layer over
// mechanical ones, as the generator merges them; see tools/lib/sheet_data.mjs).
// A capital shows what its lowercase form gets, since that is what the cure
// looks up. The cells are laid out as an HTML page, which headless Chromium
// screenshots; long selections are split into several pages.
//
// Usage:
//   node tools/render_sheets.mjs [selection...] [--out PREFIX] [--cols N] [--rows N]
//   selection: --range 13A0..13F5   --block "Cherokee Supplement"
//              --codes 1D00,0299,1D04   --file data/reviewed/cherokee.txt
//              --unmapped (with a range/block: only code points with no entry)
//              --source S (only code points whose deciding entry has source S)
//   node tools/render_sheets.mjs --selftest
// PNGs go to PREFIX-1.png, PREFIX-2.png, ... (default /tmp/sheets/sheet);
// they are working files, never committed. Needs Debian's chromium and the
// Noto/Symbola/Unifont font packages (see tools/confusables/README.md).
//
// Compromises: the glyph is whatever font fontconfig picks for it (Noto first,
// then Symbola and Unifont), so a reviewer judges one common rendering, not
// every font. Unassigned code points and nonspacing marks (the cure drops the
// marks before the table) are left out of sheets.
//
// Tested by --selftest (data parsing and merge order) and by use: the sheets
// are looked at by the reviewer.
import { mkdirSync, readFileSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { withChromium } from './lib/chromium.mjs';
import { ROOT, hex, load, nameMap, rangeOf, unicodeDataMap } from './lib/ucd.mjs';
import { loadTable, parseFile, textFor } from './lib/sheet_data.mjs';
import { blockName, gateOf } from './lib/sheet_gates.mjs';
import { cellHtml, pageHtml } from './lib/sheet_html.mjs';

const args = process.argv.slice(2);

function selftest() {
  const lines = parseFile([
    '# comment',
    'FF41..FF5A ; +"a" ; - ; nfkd  # FULLWIDTH',
    '00BC ; "1/4" ; - ; nfkd  # VULGAR FRACTION ONE QUARTER',
    '200B ; remove ; - ; review  # ZERO WIDTH SPACE',
    '0430 ; reject ; cyrillic ; review  # CYRILLIC SMALL LETTER A',
    '0022 ; "\\"\\\\" ; - ; review  # quote and backslash',
  ].join('\n'));
  const check = (cond, what) => { if (!cond) { console.error(`selftest failed: ${what}`); process.exit(1); } };
  check(lines.length === 5, 'five entries');
  check(textFor(lines[0], 0xff41) === 'a' && textFor(lines[0], 0xff5a) === 'z', 'offset range');
  check(textFor(lines[1], 0xbc) === '1/4', 'text');
  check(textFor(lines[2], 0x200b) === '', 'remove');
  check(textFor(lines[3], 0x430) === null && lines[3].flags[0] === 'cyrillic', 'reject with gate');
  check(textFor(lines[4], 0x22) === '"\\', 'escapes');
  let threw = false;
  try { parseFile('00BC ; 1/4 ; - ; nfkd'); } catch { threw = true; }
  check(threw, 'unquoted text is refused');
  loadTable(); // the committed data must at least parse and merge
  console.log('selftest passed');
}

function parseCodes(list) {
  return list.split(/[\s,]+/).filter(Boolean).flatMap((part) => {
    const [a, b] = part.split('..').map((x) => parseInt(x.replace(/^U\+/i, ''), 16));
    if (Number.isNaN(a) || (b !== undefined && Number.isNaN(b))) throw new Error(`bad code point: ${part}`);
    const out = [];
    for (let c = a; c <= (b ?? a); c++) out.push(c);
    return out;
  });
}

function selection() {
  const codes = [];
  for (let i = 0; i < args.length; i++) {
    const a = args[i];
    if (a === '--range' || a === '--codes') codes.push(...parseCodes(args[++i]));
    else if (a === '--block') {
      const want = args[++i].toLowerCase();
      const blk = load('Blocks').find((r) => r.block.toLowerCase() === want);
      if (!blk) throw new Error(`no block named ${want}`);
      const [x, y] = rangeOf(blk);
      for (let c = x; c <= y; c++) codes.push(c);
    } else if (a === '--file') {
      const file = args[++i];
      for (const e of parseFile(readFileSync(resolve(file), 'utf8'), file)) {
        for (let c = e.first; c <= e.last; c++) codes.push(c);
      }
    }
  }
  return [...new Set(codes)];
}

const option = (name, fallback) => (args.includes(name) ? args[args.indexOf(name) + 1] : fallback);

function main() {
  if (args.includes('--selftest')) return selftest();
  const data = unicodeDataMap();
  const names = nameMap();
  const { merged, proposals } = loadTable();
  const lowerOf = (c) => (data.get(c)?.lower ? parseInt(data.get(c).lower, 16) : c);
  let codes = selection().filter((c) => data.has(c) && data.get(c).bidirectionalCategory !== 'NSM');
  if (args.includes('--unmapped')) codes = codes.filter((c) => !merged.has(lowerOf(c)) && !merged.has(c));
  const source = option('--source', null);
  if (source) codes = codes.filter((c) => merged.get(c)?.source === source);
  if (codes.length === 0) { console.error('nothing selected'); process.exit(1); }

  const cells = codes.map((c) => {
    const lower = lowerOf(c);
    const own = merged.get(c);
    const entry = own ?? (lower !== c ? merged.get(lower) : undefined);
    const props = proposals.get(own ? c : lower) ?? [];
    return cellHtml({
      c, name: names.get(c) ?? data.get(c).name, block: blockName(c), lower: own ? c : lower,
      entry, overridden: entry && entry.source === 'review' && props[0] && props[0].text !== entry.text ? props[0] : null, gate: gateOf(c),
    });
  });

  const cols = Number(option('--cols', 8));
  const rows = Number(option('--rows', 10));
  const prefix = resolve(option('--out', '/tmp/sheets/sheet'));
  mkdirSync(dirname(prefix), { recursive: true });
  const perPage = cols * rows;
  const cellW = 200;
  const cellH = 178;
  const pages = Math.ceil(cells.length / perPage);
  withChromium('sheets-chromium', (open) => {
    for (let p = 0; p < pages; p++) {
      const slice = cells.slice(p * perPage, (p + 1) * perPage);
      const title = `${hex(codes[p * perPage])}..${hex(codes[Math.min(codes.length, (p + 1) * perPage) - 1])}` +
        ` (${p + 1}/${pages})`;
      const width = cols * cellW + 20;
      const height = Math.ceil(slice.length / cols) * cellH + 50;
      const out = `${prefix}-${p + 1}.png`;
      open(`page-${p + 1}.html`, pageHtml(title, slice, cols, cellW),
        ['--hide-scrollbars', `--screenshot=${out}`, `--window-size=${width},${height}`],
        { stdio: ['ignore', 'ignore', 'pipe'] });
      console.log(`${out}: ${slice.length} code points`);
    }
  });
}

main();

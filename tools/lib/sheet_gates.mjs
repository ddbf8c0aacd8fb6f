// The script gate a mechanical or reviewed entry gets for a code point.
//
// Approach: the Script property (Scripts.json, Unicode 16.0) names the gate
// for the scripts that have a retain option; characters of the Common script
// are gated by their block where the block belongs to one of those writing
// systems (CJK symbols and punctuation → chinese, the katakana-hiragana
// prolonged sound mark → japanese, ...), and pictographs
// (Extended_Pictographic from U+2000 up, regional indicators) → emojis.
// Everything else is ungated.
//
// Compromise: the gate follows the script of the character, not the script of
// the look-alike: a Cyrillic letter that looks like a Latin one is still
// gated on retainCyrillic, which is what a caller who keeps Cyrillic text
// expects.
//
// Tested by the codepoint table generator, which rejects unknown gate names,
// and by eye in the sheets of tools/render_sheets.mjs, which print the gate.
import { load, rangeOf } from './ucd.mjs';

const SCRIPT_GATES = {
  Greek: 'greek', Coptic: null, Cyrillic: 'cyrillic', Hebrew: 'hebrew', Arabic: 'arabic',
  Devanagari: 'devanagari', Bengali: 'bengali', Armenian: 'armenian', Gujarati: 'gujarati',
  Tamil: 'tamil', Thai: 'thai', Lao: 'lao', Myanmar: 'burmese', Khmer: 'khmer',
  Mongolian: 'mongolian', Han: 'chinese', Hiragana: 'japanese', Katakana: 'japanese',
  Hangul: 'korean', Braille: 'braille',
};

// Blocks whose Common-script characters belong to one gated writing system.
const BLOCK_GATES = {
  'CJK Radicals Supplement': 'chinese', 'Kangxi Radicals': 'chinese',
  'Ideographic Description Characters': 'chinese', 'CJK Symbols and Punctuation': 'chinese',
  'CJK Strokes': 'chinese', 'CJK Compatibility Forms': 'chinese',
  'Enclosed Ideographic Supplement': 'chinese',
  'Katakana': 'japanese', 'Hiragana': 'japanese', 'Katakana Phonetic Extensions': 'japanese',
  'Hangul Compatibility Jamo': 'korean', 'Braille Patterns': 'braille',
};

let scriptOf = null;
let blockOf = null;
let pictographic = null;

function ranges(records, key) {
  return records.map((r) => { const [a, b] = rangeOf(r); return [a, b, r[key]]; })
    .sort((x, y) => x[0] - y[0]);
}

function find(list, c) {
  let lo = 0;
  let hi = list.length - 1;
  while (lo <= hi) {
    const mid = (lo + hi) >> 1;
    if (c < list[mid][0]) hi = mid - 1;
    else if (c > list[mid][1]) lo = mid + 1;
    else return list[mid][2];
  }
  return null;
}

function init() {
  if (scriptOf) return;
  scriptOf = ranges(load('Scripts'), 'script');
  blockOf = ranges(load('Blocks'), 'block');
  pictographic = ranges(load('emoji/emoji-data').filter((r) => r.property === 'Extended_Pictographic'), 'property');
}

export function scriptName(c) { init(); return find(scriptOf, c) ?? 'Unknown'; }
export function blockName(c) { init(); return find(blockOf, c) ?? 'No_Block'; }

export function gateOf(c) {
  init();
  const script = scriptName(c);
  if (SCRIPT_GATES[script]) return SCRIPT_GATES[script];
  if (script === 'Common' || script === 'Inherited') {
    if (c >= 0x1f1e6 && c <= 0x1f1ff) return 'emojis';
    if (c >= 0x2000 && find(pictographic, c)) return 'emojis';
    const byBlock = BLOCK_GATES[blockName(c)];
    if (byBlock) return byBlock;
  }
  return null;
}

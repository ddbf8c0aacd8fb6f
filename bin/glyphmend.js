#!/usr/bin/env node
// bin/glyphmend.js: the command-line tool of glyphmend.
//
// What: cures each argument, or each line of standard input when there is
// none, and prints the cured text, one line per input. Flags choose the
// options (one flag per options key, in kebab-case, or --options N), search
// (--find) and censor (--censor); --json prints one JSON object per input.
//
// Approach: a small hand-written flag parser (no dependency), the options
// object built from the flags and handed to `options()` so presets behave as
// in the library, `--options N` OR-ed in. Matches are searched on the cured
// text before any censoring, so their byte offsets refer to the `cured` text.
//
// Compromises: a line of standard input is cured on its own, so text in one
// line cannot reorder another (as with separate arguments).
//
// Tested by test/cli.test.js.
'use strict';

const readline = require('node:readline');

const OPTION_KEYS = [
  'retainCapitalization', 'disableBidi', 'retainDiacritics', 'retainGreek', 'retainCyrillic',
  'retainHebrew', 'retainArabic', 'retainDevanagari', 'retainBengali', 'retainArmenian',
  'retainGujarati', 'retainTamil', 'retainThai', 'retainLao', 'retainBurmese', 'retainKhmer',
  'retainMongolian', 'retainChinese', 'retainJapanese', 'retainKorean', 'retainBraille',
  'retainEmojis', 'retainTurkish', 'asciiOnly', 'alphanumericOnly', 'all', 'pureHomoglyph',
];

const kebab = (key) => key.replace(/[A-Z]/g, (c) => '-' + c.toLowerCase());
const FLAG_TO_KEY = new Map(OPTION_KEYS.map((key) => [kebab(key), key]));

const USAGE = `Usage: glyphmend [flags] [text ...]

Cures each text argument, or each line of standard input when there is none,
and prints the cured text (plain lowercase ASCII look-alikes), one line each.

Options (each sets one key of the options object):
${OPTION_KEYS.map((key) => `  --${kebab(key)}`).join('\n')}
  --options N          the option bit set as a number (OR-ed with the flags)

Search and censor:
  --find WORD          list the matches of WORD (repeatable)
  --censor WORD[=CHAR] hide the matches of WORD under CHAR, default '*' (repeatable)

Output:
  --json               one JSON object per input: {"input", "cured", "matches"
                       (UTF-8 byte offsets into "cured"), and "censored" with --censor}
  -h, --help           show this help
  --                   end of flags: every later argument is a text

Example: glyphmend '𝔥𝔢𝔩𝔩𝔬 ｗｏｒｌｄ'   prints   hello world
`;

class UsageError extends Error {}

function parseArguments(argv) {
  const parsed = { optionsObject: {}, bits: 0, finds: [], censors: [], json: false, help: false, texts: [] };
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i];
    if (arg === '--') {
      parsed.texts.push(...argv.slice(i + 1));
      break;
    }
    if (!arg.startsWith('-') || arg === '-') {
      parsed.texts.push(arg);
      continue;
    }
    if (arg === '-h' || arg === '--help') {
      parsed.help = true;
      continue;
    }
    if (!arg.startsWith('--')) throw new UsageError(`unknown flag ${arg}`);
    const eq = arg.indexOf('=');
    const name = eq < 0 ? arg.slice(2) : arg.slice(2, eq);
    const takeValue = () => {
      if (eq >= 0) return arg.slice(eq + 1);
      if (i + 1 >= argv.length) throw new UsageError(`--${name} needs a value`);
      return argv[++i];
    };
    if (FLAG_TO_KEY.has(name)) {
      if (eq >= 0) throw new UsageError(`--${name} takes no value`);
      parsed.optionsObject[FLAG_TO_KEY.get(name)] = true;
    } else if (name === 'json') {
      if (eq >= 0) throw new UsageError('--json takes no value');
      parsed.json = true;
    } else if (name === 'options') {
      parsed.bits = (parsed.bits | parseBits(takeValue())) >>> 0;
    } else if (name === 'find') {
      const word = takeValue();
      if (word === '') throw new UsageError('--find needs a non-empty WORD');
      parsed.finds.push(word);
    } else if (name === 'censor') {
      parsed.censors.push(parseCensor(takeValue()));
    } else {
      throw new UsageError(`unknown flag --${name}`);
    }
  }
  return parsed;
}

function parseBits(text) {
  if (!/^(0x[0-9a-f]+|[0-9]+)$/i.test(text)) {
    throw new UsageError(`--options needs a number from 0 to 4294967295, not '${text}'`);
  }
  const value = Number(text);
  if (!Number.isSafeInteger(value) || value > 0xffffffff) {
    throw new UsageError(`--options needs a number from 0 to 4294967295, not '${text}'`);
  }
  return value;
}

// WORD[=CHAR]: the last '=' separates the fill character; its first code
// point is used, as CuredString#censor does.
function parseCensor(text) {
  const eq = text.lastIndexOf('=');
  const word = eq < 0 ? text : text.slice(0, eq);
  const fill = eq < 0 ? '*' : text.slice(eq + 1);
  if (word === '') throw new UsageError('--censor needs a non-empty WORD');
  if (fill === '') throw new UsageError(`--censor ${text}: the character after '=' is missing`);
  return { word, fill };
}

function processText(glyphmend, bits, parsed, text) {
  const cured = glyphmend.cure(text, bits);
  const curedText = cured.toString();
  const matches = [];
  for (const word of parsed.finds) {
    for (const m of cured.find(word)) matches.push({ word, text: m.toString(), start: m.start, end: m.end });
  }
  for (const { word, fill } of parsed.censors) cured.censor(word, fill);
  const censored = parsed.censors.length > 0 ? cured.toString() : undefined;
  if (parsed.json) {
    const record = { input: text, cured: curedText, matches };
    if (censored !== undefined) record.censored = censored;
    return JSON.stringify(record) + '\n';
  }
  let out = (censored ?? curedText) + '\n';
  for (const m of matches) out += `  ${m.word}: ${m.start}..${m.end} ${JSON.stringify(m.text)}\n`;
  if (parsed.finds.length > 0 && matches.length === 0) out += '  no match\n';
  return out;
}

async function main(argv) {
  let parsed;
  try {
    parsed = parseArguments(argv);
  } catch (err) {
    if (!(err instanceof UsageError)) throw err;
    process.stderr.write(`glyphmend: ${err.message}\nTry 'glyphmend --help'.\n`);
    return 2;
  }
  if (parsed.help) {
    process.stdout.write(USAGE);
    return 0;
  }
  const glyphmend = require('../index.js');
  const bits = (glyphmend.options(parsed.optionsObject) | parsed.bits) >>> 0;
  let status = 0;
  const handle = (text) => {
    try {
      process.stdout.write(processText(glyphmend, bits, parsed, text));
    } catch (err) {
      process.stderr.write(`glyphmend: ${err.message}${err.code ? ` (${err.code})` : ''}\n`);
      status = 1;
    }
  };
  if (parsed.texts.length > 0) {
    parsed.texts.forEach(handle);
  } else {
    const lines = readline.createInterface({ input: process.stdin, crlfDelay: Infinity });
    for await (const line of lines) handle(line);
  }
  return status;
}

// A closed pipe (`glyphmend ... | head -1`) ends the output quietly.
process.stdout.on('error', (err) => {
  if (err.code === 'EPIPE') process.exit(process.exitCode ?? 0);
  throw err;
});

main(process.argv.slice(2)).then(
  (status) => {
    process.exitCode = status;
  },
  (err) => {
    process.stderr.write(`glyphmend: ${err && err.stack ? err.stack : err}\n`);
    process.exitCode = 1;
  },
);

// The command-line tool bin/glyphmend.js: arguments and standard input,
// option flags, --find, --censor, --json, and its errors.
'use strict';

const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { spawnSync } = require('node:child_process');
const { glyphmend } = require('./helpers');

const CLI = path.join(__dirname, '..', 'bin', 'glyphmend.js');

function cli(args, input) {
  const r = spawnSync(process.execPath, [CLI, ...args], { input, encoding: 'utf8' });
  return { status: r.status, stdout: r.stdout, stderr: r.stderr };
}

describe('glyphmend command', () => {
  it('cures the README example', () => {
    const r = cli(['𝔥𝔢𝔩𝔩𝔬 ｗｏｒｌｄ']);
    assert.deepEqual(r, { status: 0, stdout: 'hello world\n', stderr: '' });
  });

  it('cures each argument, or each line of standard input without arguments', () => {
    assert.equal(cli(['Hello', 'World']).stdout, 'hello\nworld\n');
    assert.equal(cli([], 'Hello\r\nWorld\n\nlast line without newline').stdout,
      'hello\nworld\n\nlast line without newline\n');
    assert.equal(cli(['--', '--json', '-x']).stdout, `${glyphmend.cure('--json')}\n${glyphmend.cure('-x')}\n`);
  });

  it('has a flag per options key, and --options N, with the library\'s results', () => {
    const text = 'ABC \u05D0\u05D1 Ωmega';
    const cases = [
      // [flags, options value]
      [['--retain-capitalization'], { retainCapitalization: true }],
      [['--disable-bidi', '--retain-hebrew'], { disableBidi: true, retainHebrew: true }],
      [['--retain-greek'], { retainGreek: true }],
      [['--ascii-only'], { asciiOnly: true }],
      [['--all'], { all: true }],
      [['--pure-homoglyph', '--retain-capitalization'], { pureHomoglyph: true }],
      [['--options', '1'], 1],
      [['--options=0x9'], 9],
      [['--options', '8', '--retain-capitalization'], 9],
    ];
    for (const [flags, value] of cases) {
      assert.equal(cli([...flags, text]).stdout, glyphmend.cure(text, value).toString() + '\n', flags.join(' '));
    }
    const help = cli(['--help']);
    assert.equal(help.status, 0);
    for (const flag of ['--retain-capitalization', '--retain-emojis', '--retain-turkish', '--alphanumeric-only',
      '--all', '--pure-homoglyph', '--options', '--find', '--censor', '--json']) {
      assert.ok(help.stdout.includes(flag), flag);
    }
  });

  it('--find lists matches with byte offsets; --censor hides them', () => {
    assert.equal(cli(['--find', 'world', 'hello world']).stdout, 'hello world\n  world: 6..11 "world"\n');
    assert.equal(cli(['--find', 'planet', 'hello world']).stdout, 'hello world\n  no match\n');
    assert.equal(cli(['--censor', 'hello', 'hello world']).stdout, '***** world\n');
    assert.equal(cli(['--censor', 'hello=#', '--censor=world=😀', 'hello world']).stdout, '##### 😀😀😀😀😀\n');
  });

  it('--json prints one object per input with the cured text and byte offsets', () => {
    const r = cli(['--json', '--retain-greek', '--find', 'hello', '--censor', 'hello', 'αβ hello', 'none']);
    const lines = r.stdout.trim().split('\n').map((line) => JSON.parse(line));
    assert.equal(lines.length, 2);
    assert.deepEqual(lines[0], {
      input: 'αβ hello',
      cured: 'αβ hello',
      matches: [{ word: 'hello', text: 'hello', start: 5, end: 10 }],
      censored: 'αβ *****',
    });
    assert.deepEqual(lines[1], { input: 'none', cured: 'none', matches: [], censored: 'none' });
  });

  it('rejects bad flags with a message and exit status 2', () => {
    const cases = [
      [['--retain-everything', 'x'], /unknown flag --retain-everything/],
      [['-q', 'x'], /unknown flag -q/],
      [['--options'], /--options needs a value/],
      [['--options', 'seven', 'x'], /--options needs a number/],
      [['--options', '4294967296', 'x'], /--options needs a number/],
      [['--find'], /--find needs a value/],
      [['--find', '', 'x'], /--find needs a non-empty WORD/],
      [['--censor', 'word=', 'x'], /character after '=' is missing/],
      [['--json=yes', 'x'], /--json takes no value/],
      [['--all=1', 'x'], /--all takes no value/],
    ];
    for (const [args, message] of cases) {
      const r = cli(args);
      assert.equal(r.status, 2, args.join(' '));
      assert.equal(r.stdout, '');
      assert.match(r.stderr, message);
      assert.match(r.stderr, /glyphmend --help/);
    }
  });
});

// Property tests of the addon with fast-check: random texts (lone
// surrogates, astral characters, controls, right-to-left letters, bidi
// controls, brackets and leetspeak characters included), random option
// numbers and objects, and random sequences of CuredString methods. Each
// property checks, from JavaScript, the invariants the core promises:
// cured text is well-formed, asciiOnly and alphanumericOnly filter what they
// say, match offsets are ascending UTF-8 byte offsets on code point
// boundaries whose text is the bytes between them, findMultiple ranges
// neither overlap nor touch, censor keeps the number of code points, and
// wrong-typed arguments throw an Error with a string `code`.
//
// Run counts are bounded so that the whole file takes a few seconds; the
// seed is printed by fast-check on failure for replay.
'use strict';

const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const fc = require('fast-check');
const { glyphmend } = require('./helpers');

const { cure, options, CuredString, Match } = glyphmend;

const DISABLE_BIDI = 1 << 1;
const ASCII_ONLY = 1 << 23;
const ALPHANUMERIC_ONLY = 1 << 24;

const OPTION_KEYS = [
  'retainCapitalization', 'disableBidi', 'retainDiacritics', 'retainGreek', 'retainCyrillic', 'retainHebrew',
  'retainArabic', 'retainDevanagari', 'retainBengali', 'retainArmenian', 'retainGujarati', 'retainTamil',
  'retainThai', 'retainLao', 'retainBurmese', 'retainKhmer', 'retainMongolian', 'retainChinese', 'retainJapanese',
  'retainKorean', 'retainBraille', 'retainEmojis', 'retainTurkish', 'asciiOnly', 'alphanumericOnly',
];

// Characters that exercise the cure: bidi controls and marks, right-to-left
// letters and Arabic digits, brackets, whitespace of every kind, combining
// marks, private use, stylised and full-width letters, emoji, leetspeak.
const SPECIAL = [
  '\u202A', '\u202B', '\u202C', '\u202D', '\u202E', '\u2066', '\u2067', '\u2068', '\u2069', '\u200E', '\u200F',
  '\u05D0', '\u05D1', '\u0627', '\u0628', '\u0661', '(', ')', '[', ']', '\u2329', '\u3009', ' ', '\t', '\n', '\f',
  '\r', '\u000B', '\u3000', '\u2029', '\u00A0', '\u0300', '\u00AD', '\uE000', '\u{F0000}', '\u{1D525}', '\uFF21',
  '\u{1F600}', '\u00BC', '\u2122', '|', '-', '/', '\\', '@', '$', '4', '3', '0', '1', '!', '.', '*', '\uFFFD',
];
const char = fc.oneof(
  { weight: 4, arbitrary: fc.constantFrom(...'helloworldabcxyHELLO') },
  { weight: 3, arbitrary: fc.constantFrom(...SPECIAL) },
  { weight: 1, arbitrary: fc.integer({ min: 0xd800, max: 0xdfff }).map((u) => String.fromCharCode(u)) },
  { weight: 1, arbitrary: fc.integer({ min: 0, max: 0x9f }).map((u) => String.fromCharCode(u)) },
  { weight: 1, arbitrary: fc.integer({ min: 0x10000, max: 0x10ffff }).map((c) => String.fromCodePoint(c)) },
  { weight: 2, arbitrary: fc.string({ unit: 'binary', minLength: 1, maxLength: 1 }) },
);
const text = fc.string({ unit: char, maxLength: 40 });
const pattern = fc.string({ unit: fc.oneof({ weight: 3, arbitrary: fc.constantFrom(...'helowrdab') }, char), maxLength: 8 });
const optionNumber = fc.oneof(
  fc.integer({ min: 0, max: 0x1ffffff }),
  fc.integer({ min: 0, max: 0xffffffff }),
  fc.constantFrom(-1, 1.5, 2 ** 32 + 2, NaN, Infinity, -0, DISABLE_BIDI | ALPHANUMERIC_ONLY, ASCII_ONLY),
);
// An options object of booleans (and absent keys), with the presets now and then.
const optionObject = fc.record(
  Object.fromEntries([...OPTION_KEYS, 'all', 'pureHomoglyph'].map((k) => [k, fc.boolean()])),
  { requiredKeys: [] },
);

// ToUint32, as the binding applies it to a number.
const toUint32 = (n) => n >>> 0;

function expectedBits(obj) {
  if (obj.pureHomoglyph) return 4194300;
  if (obj.all) return 33554431;
  return OPTION_KEYS.reduce((bits, k, i) => (obj[k] ? bits | (1 << i) : bits), 0) >>> 0;
}

function codePoints(s) {
  return [...s].length;
}

function onBoundary(buf, offset) {
  return offset === buf.length || (offset < buf.length && (buf[offset] & 0xc0) !== 0x80);
}

// A cured text as JavaScript sees it: no lone surrogates, and asciiOnly and
// alphanumericOnly leave only what they promise.
function checkCured(s, bits) {
  assert.ok(s.isWellFormed(), 'cured text has a lone surrogate');
  if (bits & ASCII_ONLY) assert.match(s, /^[\x00-\x7f]*$/);
  if (bits & ALPHANUMERIC_ONLY) {
    // Whitespace below U+0080 bypasses the character cure when bidi is
    // disabled, so the form feed survives there.
    assert.match(s, bits & DISABLE_BIDI ? /^[A-Za-z0-9 \f]*$/ : /^[A-Za-z0-9 ]*$/);
  }
}

// Matches of find (disjoint: false) or findMultiple (disjoint: true) against the text.
function checkMatches(s, matches, disjoint) {
  const buf = Buffer.from(s, 'utf8');
  assert.ok(Array.isArray(matches));
  let previousEnd = 0;
  matches.forEach((m, i) => {
    assert.ok(m instanceof Match);
    assert.ok(Number.isInteger(m.start) && Number.isInteger(m.end));
    assert.ok(m.start < m.end && m.end <= buf.length, `range ${m.start}..${m.end} of ${buf.length}`);
    assert.ok(onBoundary(buf, m.start) && onBoundary(buf, m.end), 'offsets not on code point boundaries');
    if (i > 0) assert.ok(disjoint ? m.start > previousEnd : m.start >= previousEnd, 'ranges out of order');
    assert.ok(Buffer.from(m.toString(), 'utf8').equals(buf.subarray(m.start, m.end)), 'match text');
    previousEnd = m.end;
  });
}

function throwsWithCode(fn) {
  let caught;
  try {
    fn();
  } catch (err) {
    caught = err;
  }
  assert.ok(caught instanceof Error, `expected an Error, got ${String(caught)}`);
  assert.equal(typeof caught.code, 'string');
  assert.equal(typeof caught.message, 'string');
}

describe('properties', () => {
  it('cure with an option number gives a well-formed, filtered, deterministic text', () => {
    fc.assert(
      fc.property(text, optionNumber, (t, n) => {
        const s = cure(t, n).toString();
        checkCured(s, toUint32(n));
        assert.equal(cure(t, toUint32(n)).toString(), s);
        // Lone surrogates reach the core as U+FFFD.
        assert.equal(cure(Buffer.from(t, 'utf8').toString('utf8'), n).toString(), s);
      }),
      { numRuns: 3000 },
    );
  });

  it('an options object gives the bits of options() and the same cure as that number', () => {
    fc.assert(
      fc.property(text, optionObject, (t, obj) => {
        const bits = options(obj);
        assert.equal(bits, expectedBits(obj));
        const s = cure(t, obj).toString();
        assert.equal(s, cure(t, bits).toString());
        checkCured(s, bits);
      }),
      { numRuns: 2000 },
    );
  });

  it('an option key that is neither a boolean nor undefined is reported by name', () => {
    const badValue = fc.oneof(fc.constant(null), fc.integer(), fc.string(), fc.object(), fc.constant(Symbol('x')));
    fc.assert(
      fc.property(optionObject, fc.constantFrom(...OPTION_KEYS, 'all', 'pureHomoglyph'), badValue, (obj, key, v) => {
        const withBad = { ...obj, [key]: v };
        for (const call of [() => options(withBad), () => cure('hello', withBad)]) {
          let caught;
          try {
            call();
          } catch (err) {
            caught = err;
          }
          assert.ok(caught instanceof Error);
          assert.equal(typeof caught.code, 'string');
          // Keys are read in order, so the bad key is the one reported.
          assert.ok(caught.message.endsWith(` on Options.${key}`), caught.message);
        }
      }),
      { numRuns: 1000 },
    );
  });

  const op = fc.oneof(
    fc.record({ kind: fc.constantFrom('equals', 'startsWith', 'endsWith', 'contains', 'find'), p: pattern }),
    fc.record({ kind: fc.constant('findMultiple'), ps: fc.array(pattern, { maxLength: 4 }) }),
    fc.record({ kind: fc.constant('censor'), p: pattern, fill: fc.string({ unit: char, minLength: 1, maxLength: 3 }) }),
    fc.record({
      kind: fc.constant('censorMultiple'),
      ps: fc.array(pattern, { maxLength: 4 }),
      fill: fc.string({ unit: char, minLength: 1, maxLength: 3 }),
    }),
    fc.record({ kind: fc.constant('replace'), p: pattern, r: fc.string({ unit: char, maxLength: 6 }) }),
    fc.record({ kind: fc.constant('replaceMultiple'), ps: fc.array(pattern, { maxLength: 4 }), r: text }),
  );

  it('random method sequences keep every range and length invariant', () => {
    fc.assert(
      fc.property(text, optionNumber, fc.array(op, { maxLength: 8 }), (t, n, ops) => {
        const cured = cure(t, n);
        for (const o of ops) {
          const before = cured.toString();
          switch (o.kind) {
            case 'equals':
              if (cured.equals(o.p)) assert.ok(cured.startsWith(o.p) && cured.endsWith(o.p) && cured.contains(o.p));
              break;
            case 'startsWith':
            case 'endsWith':
              if (cured[o.kind](o.p)) assert.ok(cured.contains(o.p));
              break;
            case 'contains':
              assert.equal(cured.contains(o.p), cured.find(o.p).length > 0);
              break;
            case 'find':
              checkMatches(before, cured.find(o.p), false);
              break;
            case 'findMultiple':
              checkMatches(before, cured.findMultiple(o.ps), true);
              break;
            case 'censor':
            case 'censorMultiple':
              cured[o.kind](o.kind === 'censor' ? o.p : o.ps, o.fill);
              assert.equal(codePoints(cured.toString()), codePoints(before));
              break;
            case 'replace': {
              const found = cured.contains(o.p);
              cured.replace(o.p, o.r);
              if (!found) assert.equal(cured.toString(), before);
              break;
            }
            case 'replaceMultiple':
              cured.replaceMultiple(o.ps, o.r);
              if (o.ps.length === 0) assert.equal(cured.toString(), before);
              break;
          }
          assert.ok(cured.toString().isWellFormed());
        }
      }),
      { numRuns: 3000 },
    );
  });

  it('an array element getter that changes the same CuredString leaves a consistent result', () => {
    fc.assert(
      fc.property(text, fc.array(pattern, { minLength: 1, maxLength: 3 }), pattern, fc.string({ unit: char, maxLength: 20 }),
        fc.constantFrom('findMultiple', 'censorMultiple', 'replaceMultiple'), (t, ps, p, r, method) => {
          const cured = cure(t);
          let afterNested;
          const arr = [...ps];
          // The getter of the last element runs during argument conversion.
          Object.defineProperty(arr, ps.length - 1, {
            get() {
              cured.replace(p, r);
              afterNested = cured.toString();
              return ps[ps.length - 1];
            },
          });
          const result = cured[method](arr, '*');
          if (method === 'findMultiple') {
            // The text is read after the last conversion: offsets refer to the changed text.
            checkMatches(afterNested, result, true);
            assert.equal(cured.toString(), afterNested);
          } else if (method === 'censorMultiple') {
            assert.equal(codePoints(cured.toString()), codePoints(afterNested));
          }
          assert.ok(cured.toString().isWellFormed());
        }),
      { numRuns: 500 },
    );
  });

  // Values of every JavaScript type but the one a parameter wants.
  const notString = fc.oneof(
    fc.constant(undefined), fc.constant(null), fc.boolean(), fc.integer(), fc.double(), fc.bigInt(),
    fc.constant(Symbol('s')), fc.object(), fc.array(fc.string(), { maxLength: 2 }), fc.constant(() => 'x'),
    fc.constant(new String('x')),
  );
  const notArray = notString.filter((v) => !Array.isArray(v));
  const arrayWithNonString = fc
    .tuple(fc.array(fc.string(), { maxLength: 3 }), notString, fc.nat(3))
    .map(([a, v, i]) => {
      const copy = [...a];
      copy.splice(Math.min(i, copy.length), 0, v);
      return copy;
    });

  it('wrong-typed arguments throw an Error with a string code and leave the text alone', () => {
    fc.assert(
      fc.property(notString, notArray, arrayWithNonString, (v, nv, bad) => {
        throwsWithCode(() => cure(v));
        const cured = cure('hello world');
        for (const m of ['equals', 'startsWith', 'endsWith', 'contains', 'find']) throwsWithCode(() => cured[m](v));
        for (const m of ['censor', 'replace']) {
          throwsWithCode(() => cured[m](v, '*'));
          throwsWithCode(() => cured[m]('hello', v));
        }
        for (const m of ['findMultiple', 'censorMultiple', 'replaceMultiple']) {
          throwsWithCode(() => cured[m](nv, '*'));
          throwsWithCode(() => cured[m](bad, '*'));
        }
        throwsWithCode(() => cured.censorMultiple(['hello'], v));
        throwsWithCode(() => cured.replaceMultiple(['hello'], v));
        throwsWithCode(() => cured.censor('hello', ''));
        throwsWithCode(() => CuredString.prototype.find.call(v, 'hello'));
        assert.equal(cured.toString(), 'hello world');
      }),
      { numRuns: 1000 },
    );
  });

  it('any options value either cures or throws an Error with a string code', () => {
    const anyValue = fc.oneof(notString, fc.string(), fc.constant(new Number(2)), optionNumber, optionObject);
    fc.assert(
      fc.property(text, anyValue, (t, v) => {
        let result;
        try {
          result = cure(t, v);
        } catch (err) {
          assert.ok(err instanceof Error);
          assert.equal(typeof err.code, 'string');
          return;
        }
        assert.ok(result instanceof CuredString);
        assert.ok(result.toString().isWellFormed());
      }),
      { numRuns: 1500 },
    );
  });
});

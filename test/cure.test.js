// The cure entry: argument order of checks, options as numbers and objects.
'use strict';

const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const { glyphmend, throwsBindingError, stringConversion } = require('./helpers');

const { cure, options, CuredString } = glyphmend;

describe('cure', () => {
  it('returns a CuredString of this environment whose toString is the cured text', () => {
    const s = cure('Hello World');
    assert.ok(s instanceof CuredString);
    assert.equal(s.toString(), 'hello world');
    assert.equal(cure('').toString(), '');
  });

  it('reports a bad text before a bad options value', () => {
    throwsBindingError(() => cure(), 'StringExpected', stringConversion('Undefined'));
    throwsBindingError(() => cure(42), 'StringExpected', stringConversion('Number 42 '));
    throwsBindingError(() => cure(42, { retainGreek: 'x' }), 'StringExpected', stringConversion('Number 42 '));
  });

  it('reports a bad options object as options() does', () => {
    throwsBindingError(() => cure('x', { retainGreek: null }), 'BooleanExpected',
      'Failed to convert napi value into a boolean on Options.retainGreek');
  });

  it('ignores arguments after the second', () => {
    assert.equal(cure('ABC', 0, { retainCapitalization: 'ignored' }).toString(), 'abc');
  });

  // Texts whose cure depends on the options: capitals, a right-to-left run.
  const TEXTS = ['Hello ABC', 'abc \u05D0\u05D1 def', 'Grüße, Straße 1', 'x\u200By'];

  it('absent, undefined, null and 0 all give the set that no options object gives', () => {
    for (const text of TEXTS) {
      const base = cure(text).toString();
      for (const value of [undefined, null, 0, {}]) assert.equal(cure(text, value).toString(), base, `${text} ${value}`);
      assert.equal(cure(text, options()).toString(), base);
    }
  });

  it('an options object and the number options() makes of it give equal results', () => {
    const objects = [
      { retainCapitalization: true },
      { disableBidi: true },
      { retainCapitalization: true, disableBidi: true, retainDiacritics: true },
      { all: true },
      { pureHomoglyph: true },
      { asciiOnly: true, alphanumericOnly: true },
    ];
    for (const object of objects) {
      for (const text of TEXTS) {
        assert.equal(cure(text, object).toString(), cure(text, options(object)).toString(), JSON.stringify(object));
      }
    }
  });

  it('takes a number as the bit set, after ToUint32', () => {
    const kept = cure('ABC', 1).toString();
    assert.equal(kept, 'ABC');
    const cases = [
      // [number, same bits as]
      [1 + 2 ** 25, 1],  // bits above 24 pass through and mean nothing
      [2 ** 31, 0],
      [1.9, 1],
      [2 ** 32 + 1, 1],
      [-1, 0xffffffff],
      [NaN, 0],
      [Infinity, 0],
    ];
    for (const [number, bits] of cases) {
      for (const text of TEXTS) {
        assert.equal(cure(text, number).toString(), cure(text, bits).toString(), `${number} on ${text}`);
      }
    }
  });

  it('a Number wrapper or a numeric string is an options object without keys, not a number', () => {
    assert.equal(cure('ABC', new Number(1)).toString(), 'abc');
    assert.equal(cure('ABC', '1').toString(), 'abc');
    assert.equal(cure('ABC', true).toString(), 'abc');
  });

  it('each call makes a new, independent object', () => {
    const a = cure('hello');
    const b = cure('hello');
    assert.notEqual(a, b);
    a.replace('hello', 'bye');
    assert.equal(a.toString(), 'bye');
    assert.equal(b.toString(), 'hello');
  });
});

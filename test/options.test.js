// The options object: key order, presets, absent and malformed keys.
'use strict';

const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const { glyphmend, throwsBindingError } = require('./helpers');

const { options } = glyphmend;

const KEYS = [
  'retainCapitalization', 'disableBidi', 'retainDiacritics', 'retainGreek', 'retainCyrillic',
  'retainHebrew', 'retainArabic', 'retainDevanagari', 'retainBengali', 'retainArmenian',
  'retainGujarati', 'retainTamil', 'retainThai', 'retainLao', 'retainBurmese', 'retainKhmer',
  'retainMongolian', 'retainChinese', 'retainJapanese', 'retainKorean', 'retainBraille',
  'retainEmojis', 'retainTurkish', 'asciiOnly', 'alphanumericOnly',
];
const BOOLEAN_FAILED = 'Failed to convert napi value into a boolean';

describe('options', () => {
  const cases = [
    // [name, arguments, expected]
    ['no argument', [], 0],
    ['undefined', [undefined], 0],
    ['null', [null], 0],
    ['an empty object', [{}], 0],
    ['retainCapitalization', [{ retainCapitalization: true }], 1],
    ['retainGreek and retainCyrillic', [{ retainGreek: true, retainCyrillic: true }], 24],
    ['asciiOnly', [{ asciiOnly: true }], 8388608],
    ['an undefined key is absent', [{ retainGreek: undefined }], 0],
    ['false contributes nothing', [{ retainGreek: false, retainHebrew: true }], 32],
    ['all, retainGreek false', [{ all: true, retainGreek: false }], 33554431],
    ['all and pureHomoglyph', [{ all: true, pureHomoglyph: true }], 4194300],
    ['pureHomoglyph over single keys', [{ pureHomoglyph: true, asciiOnly: true, retainCapitalization: true }], 4194300],
    ['presets false, retainEmojis', [{ pureHomoglyph: false, all: false, retainEmojis: true }], 2097152],
    ['a misspelt key is ignored', [{ retainGreeks: true, RetainGreek: true }], 0],
    ['inherited keys are read', [Object.create({ retainGreek: true })], 8],
    ['arguments after the first are not looked at', [{}, { retainGreek: 'no' }], 0],
    ['a string primitive has none of the keys', ['retainGreek'], 0],
    ['a number has none of the keys', [8], 0],
    ['an array has none of the keys', [[true, true]], 0],
  ];
  for (const [name, args, expected] of cases) {
    it(name, () => assert.equal(options(...args), expected));
  }

  it('maps each of the 25 bit keys to its bit, as an unsigned number', () => {
    KEYS.forEach((key, bit) => assert.equal(options({ [key]: true }), 2 ** bit, key));
    const every = Object.fromEntries(KEYS.map((key) => [key, true]));
    assert.equal(options(every), 33554431);
  });

  const failures = [
    // [name, value, message]
    ['null key', { retainGreek: null }, `${BOOLEAN_FAILED} on Options.retainGreek`],
    ['number key', { asciiOnly: 1 }, `${BOOLEAN_FAILED} on Options.asciiOnly`],
    ['first bad key in table order wins', { retainCyrillic: 2, retainGreek: 'yes' }, `${BOOLEAN_FAILED} on Options.retainGreek`],
    ['every key is read before presets apply', { pureHomoglyph: true, retainKorean: 'x' }, `${BOOLEAN_FAILED} on Options.retainKorean`],
    ['a bad preset key', { all: 'true' }, `${BOOLEAN_FAILED} on Options.all`],
    ['last key', { pureHomoglyph: 0 }, `${BOOLEAN_FAILED} on Options.pureHomoglyph`],
    ['a Boolean wrapper is not a boolean', { disableBidi: new Boolean(true) }, `${BOOLEAN_FAILED} on Options.disableBidi`],
  ];
  for (const [name, value, message] of failures) {
    it(`throws for ${name}`, () => throwsBindingError(() => options(value), 'BooleanExpected', message));
  }

  it('reads the keys in table order and stops at the first failure', () => {
    const read = [];
    const probe = new Proxy({}, {
      get(_, key) {
        read.push(key);
        return key === 'retainTamil' ? 7 : undefined;
      },
    });
    assert.throws(() => options(probe));
    assert.deepEqual(read, KEYS.slice(0, KEYS.indexOf('retainTamil') + 1));
    read.length = 0;
    const all = new Proxy({}, { get: (_, key) => (read.push(key), undefined) });
    assert.equal(options(all), 0);
    assert.deepEqual(read, [...KEYS, 'all', 'pureHomoglyph']);
  });

  it('a throwing getter: that exception reaches the caller unchanged', () => {
    const boom = new RangeError('from the getter');
    const value = { get retainLao() { throw boom; } };
    assert.throws(() => options(value), (err) => err === boom);
    assert.throws(() => options({ get all() { throw 'plain'; } }), (err) => err === 'plain');
  });
});

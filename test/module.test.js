// Module registration: the export list, the shape of both classes, and the
// constructors that JavaScript cannot call.
'use strict';

const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const { glyphmend, ADDON_PATH, unwrapMessage, throwsBindingError } = require('./helpers');

const { CuredString, Match } = glyphmend;

const CURED_STRING_METHODS = [
  'censor', 'censorMultiple', 'contains', 'endsWith', 'equals', 'find', 'findMultiple',
  'replace', 'replaceMultiple', 'startsWith', 'toString',
];
const NO_CONSTRUCTOR = 'Class contains no `constructor`, can not new it!';

describe('exports', () => {
  it('lists options and cure first, in that order, then both classes', () => {
    const raw = require(ADDON_PATH);
    const keys = Reflect.ownKeys(raw);
    assert.deepEqual(keys.slice(0, 2), ['options', 'cure']);
    assert.deepEqual([...keys.slice(2)].sort(), ['CuredString', 'Match']);
    assert.equal(keys.length, 4);
    assert.equal(typeof raw.options, 'function');
    assert.equal(typeof raw.cure, 'function');
    assert.equal(raw.options.name, 'options');
    assert.equal(raw.cure.name, 'cure');
  });

  it('the package entries hand out the addon itself', async () => {
    const esm = await import('../index.mjs');
    for (const name of ['options', 'cure', 'CuredString', 'Match']) {
      assert.equal(glyphmend[name], require(ADDON_PATH)[name], name);
      assert.equal(esm[name], glyphmend[name], `index.mjs ${name}`);
    }
  });
});

describe('loading', () => {
  it('a second load in the same environment gets its own functions and classes', () => {
    const again = { exports: {} };
    process.dlopen(again, ADDON_PATH);
    const other = again.exports;
    assert.notEqual(other.CuredString, CuredString);
    assert.notEqual(other.cure, glyphmend.cure);
    const s = other.cure('Hello');
    assert.ok(s instanceof other.CuredString);
    assert.ok(!(s instanceof CuredString));
    assert.ok(glyphmend.cure('Hello') instanceof CuredString);
    assert.equal(s.toString(), glyphmend.cure('Hello').toString());
  });
});

describe('class constructors', () => {
  const constructions = [
    ['new CuredString()', () => new CuredString()],
    ['new Match()', () => new Match()],
    ['new CuredString with arguments', () => new CuredString('hello', 0)],
    ['CuredString() without new', () => CuredString()],
    ['Match.call', () => Match.call({})],
    ['Reflect.construct', () => Reflect.construct(Match, [])],
    ['a subclass', () => new (class extends CuredString {})()],
  ];
  for (const [name, construct] of constructions) {
    it(`rejects ${name}`, () => {
      assert.throws(construct, (err) => {
        assert.equal(Object.getPrototypeOf(err), Error.prototype);
        assert.equal(err.message, NO_CONSTRUCTOR);
        assert.equal('code' in err, false, 'no code property');
        return true;
      });
    });
  }

  it('carry no static members', () => {
    // Only the own keys every native (sloppy-mode) function has.
    const FUNCTION_KEYS = ['arguments', 'caller', 'length', 'name', 'prototype'];
    for (const cls of [CuredString, Match]) {
      assert.equal(typeof cls, 'function');
      assert.deepEqual(Reflect.ownKeys(cls).filter((k) => !FUNCTION_KEYS.includes(k)), []);
    }
    assert.equal(CuredString.name, 'CuredString');
    assert.equal(Match.name, 'Match');
  });
});

describe('CuredString prototype', () => {
  it('holds exactly the 11 methods, in order, each writable, enumerable and configurable', () => {
    const keys = Reflect.ownKeys(CuredString.prototype).filter((k) => k !== 'constructor');
    assert.deepEqual(keys, CURED_STRING_METHODS);
    for (const name of CURED_STRING_METHODS) {
      const d = Object.getOwnPropertyDescriptor(CuredString.prototype, name);
      assert.equal(typeof d.value, 'function', name);
      assert.deepEqual([d.writable, d.enumerable, d.configurable], [true, true, true], name);
    }
  });

  it('instances have no own properties; for-in visits the members in order', () => {
    const s = glyphmend.cure('hello');
    assert.deepEqual(Reflect.ownKeys(s), []);
    const seen = [];
    for (const key in s) seen.push(key);
    assert.deepEqual(seen, CURED_STRING_METHODS);
    assert.equal(Object.getPrototypeOf(s), CuredString.prototype);
    assert.ok(s instanceof CuredString);
  });

  it('a program may replace a method', () => {
    const original = CuredString.prototype.contains;
    try {
      CuredString.prototype.contains = () => 'replaced';
      assert.equal(glyphmend.cure('x').contains('x'), 'replaced');
    } finally {
      CuredString.prototype.contains = original;
    }
    assert.equal(glyphmend.cure('x').contains('x'), true);
  });
});

describe('Match prototype', () => {
  it('has the getters end and start (no setters) and the method toString', () => {
    const keys = Reflect.ownKeys(Match.prototype).filter((k) => k !== 'constructor');
    assert.deepEqual(keys, ['end', 'start', 'toString']);
    for (const name of ['end', 'start']) {
      const d = Object.getOwnPropertyDescriptor(Match.prototype, name);
      assert.equal(typeof d.get, 'function', name);
      assert.equal(d.set, undefined, name);
      assert.deepEqual([d.enumerable, d.configurable], [true, true], name);
    }
    const d = Object.getOwnPropertyDescriptor(Match.prototype, 'toString');
    assert.deepEqual([typeof d.value, d.writable, d.enumerable, d.configurable], ['function', true, true, true]);
  });

  it('instances have no own properties; for-in visits end, start, toString', () => {
    const [m] = glyphmend.cure('hello').find('hello');
    assert.deepEqual(Reflect.ownKeys(m), []);
    const seen = [];
    for (const key in m) seen.push(key);
    assert.deepEqual(seen, ['end', 'start', 'toString']);
  });

  it('reading start on the prototype itself throws the retrieval error', () => {
    throwsBindingError(() => Match.prototype.start, 'InvalidArg', unwrapMessage('Match'));
    throwsBindingError(() => Match.prototype.end, 'InvalidArg', unwrapMessage('Match'));
  });
});

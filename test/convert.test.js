// Value conversion and error reporting: string arguments and the values
// named in their messages, arrays of strings, and the rule that an exception
// already raised by JavaScript always wins over the binding's own error.
'use strict';

const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const { glyphmend, throwsBindingError, stringConversion } = require('./helpers');

const { cure } = glyphmend;

describe('string arguments', () => {
  const named = function named() {};
  class Klass {}
  const cases = [
    // [name, value, value description]
    ['undefined', undefined, 'Undefined'],
    ['null', null, 'Null'],
    ['an integer', 42, 'Number 42 '],
    ['a fraction', -1.5, 'Number -1.5 '],
    ['NaN', NaN, 'Number NaN '],
    ['a large number', 1e21, 'Number 1e+21 '],
    ['true', true, 'Boolean true '],
    ['false', false, 'Boolean false '],
    ['a BigInt', 10n, 'Unknown'],
    ['a symbol', Symbol('s'), 'Symbol'],
    ['an object', { a: 1, b: 'two' }, 'Object {"a":1,"b":"two"}'],
    ['an array', [1, 'x', null], 'Object [1,"x",null]'],
    ['a String wrapper', new String('text'), 'Object "text"'],
    ['an object with toJSON', { toJSON: () => ({ shown: true }) }, 'Object {"shown":true}'],
    ['an anonymous function', (() => function () {})(), 'function anonymous(..) '],
    ['a named function', named, 'function named(..) '],
    ['a class', Klass, 'function Klass(..) '],
  ];
  for (const [name, value, description] of cases) {
    it(`names ${name} in the message`, () => {
      throwsBindingError(() => cure(value), 'StringExpected', stringConversion(description));
      // The same conversion serves every string argument of every method.
      throwsBindingError(() => cure('x').contains(value), 'StringExpected', stringConversion(description));
    });
  }

  it('a value description that cannot be read gives an empty message', () => {
    // JSON.stringify returns undefined here, which is not a string.
    throwsBindingError(() => cure({ toJSON: () => undefined }), 'StringExpected', '');
  });

  it('keeps a NUL inside a string, in arguments and in results', () => {
    const s = cure('ab');
    s.replace('b', 'x\0y');
    assert.equal(s.toString(), 'ax\0y');
    assert.equal(s.toString().length, 4);
  });

  it('reads a text whole at every length around the short-text buffer', () => {
    // Short arguments are read in one call into a fixed buffer of 256 bytes,
    // which the host fills with whole characters only; longer ones are read
    // again into an allocation. A 2-, 3- or 4-byte character straddling the
    // end of the buffer must not be dropped.
    const tail = 'ü𝔥€z';
    const curedTail = cure(tail).toString();
    const haystack = cure('a'.repeat(320));
    for (let n = 240; n <= 260; n++) {
      const prefix = 'a'.repeat(n);
      assert.equal(cure(prefix + tail).toString(), prefix + curedTail, `cure, ${n} + tail`);
      for (const last of ['é', '€', '😀']) {
        assert.equal(haystack.contains(prefix + last), false, `contains, ${n} + ${last}`);
        assert.equal(haystack.contains(prefix), true, `contains, ${n}`);
      }
    }
  });

  it('passes astral and non-ASCII text through as UTF-8', () => {
    const s = cure('ab');
    s.replace('b', 'é😀');
    assert.equal(s.toString(), 'aé😀');
  });
});

describe('the exception that JavaScript raised wins', () => {
  it('a toJSON that throws an Error: the caller sees that very Error', () => {
    const boom = new RangeError('toJSON failed');
    assert.throws(() => cure({ toJSON() { throw boom; } }), (err) => err === boom);
  });

  it('an object that contains itself: the TypeError of JSON.stringify', () => {
    const loop = {};
    loop.self = loop;
    assert.throws(() => cure(loop), (err) => {
      assert.ok(err instanceof TypeError);
      assert.match(err.message, /circular/i);
      assert.equal(err.code, undefined);
      return true;
    });
  });

  it('a thrown value that is not an Error becomes an Error with code GenericFailure', () => {
    const cases = [
      ['a string', 'boom', 'boom'],
      ['a number', 7, '7'],
      ['an object', { toString: () => 'custom' }, 'custom'],
      ['a symbol (no string form)', Symbol('x'), ''],
      ['null', null, 'null'],
    ];
    for (const [name, thrown, message] of cases) {
      const err = throwsBindingError(() => cure({ toJSON() { throw thrown; } }), 'GenericFailure', message);
      assert.ok(err, name);
    }
  });

  it('a throwing `name` getter of a function argument', () => {
    const boom = new Error('name getter');
    const fn = () => {};
    Object.defineProperty(fn, 'name', { get() { throw boom; } });
    assert.throws(() => cure(fn), (err) => err === boom);
  });

  it('a throwing array element getter', () => {
    const boom = new Error('element getter');
    const list = ['a'];
    Object.defineProperty(list, 1, { get() { throw boom; } });
    assert.throws(() => cure('a b').findMultiple(list), (err) => err === boom);
    assert.throws(() => cure('a b').censorMultiple(list, '*'), (err) => err === boom);
  });
});

describe('string array arguments', () => {
  const s = () => cure('one two three');
  const cases = [
    // [name, value, code, message]
    ['a string', 'one', 'InvalidArg', 'Given napi value is not an array'],
    ['undefined', undefined, 'InvalidArg', 'Given napi value is not an array'],
    ['an array-like object', { length: 1, 0: 'one' }, 'InvalidArg', 'Given napi value is not an array'],
    ['an array with a number', ['one', 2], 'StringExpected', stringConversion('Number 2 ')],
    ['an array with a hole', ['one', , 'three'], 'StringExpected', stringConversion('Undefined')], // eslint-disable-line no-sparse-arrays
    ['an array with null first', [null, 'one'], 'StringExpected', stringConversion('Null')],
  ];
  for (const [name, value, code, message] of cases) {
    it(`rejects ${name}`, () => {
      for (const method of ['findMultiple', 'censorMultiple', 'replaceMultiple']) {
        throwsBindingError(() => s()[method](value, '*'), code, message);
      }
    });
  }

  it('a huge sparse array fails at its first hole', () => {
    for (const method of ['findMultiple', 'censorMultiple', 'replaceMultiple']) {
      throwsBindingError(() => s()[method](new Array(2 ** 32 - 1), '*'), 'StringExpected', stringConversion('Undefined'));
    }
    const mostlyHoles = new Array(2 ** 31);
    mostlyHoles[0] = 'one';
    throwsBindingError(() => s().findMultiple(mostlyHoles), 'StringExpected', stringConversion('Undefined'));
  });

  it('an empty array is accepted', () => {
    assert.deepEqual(s().findMultiple([]), []);
    const t = s();
    t.censorMultiple([], '*');
    assert.equal(t.toString(), 'one two three');
  });
});

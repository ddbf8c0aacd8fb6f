// The CuredString class: receivers, argument conversion and order, the
// replacement of censor, and in-place changes.
'use strict';

const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const { glyphmend, throwsBindingError, stringConversion, unwrapMessage } = require('./helpers');

const { cure, CuredString, Match } = glyphmend;

const METHODS = [
  // [name, good arguments]
  ['censor', ['hello', '*']],
  ['censorMultiple', [['hello'], '*']],
  ['contains', ['hello']],
  ['endsWith', ['hello']],
  ['equals', ['hello']],
  ['find', ['hello']],
  ['findMultiple', [['hello']]],
  ['replace', ['hello', 'bye']],
  ['replaceMultiple', [['hello'], 'bye']],
  ['startsWith', ['hello']],
  ['toString', []],
];

describe('CuredString', () => {
  describe('receivers', () => {
    const receivers = () => [
      ['a plain object', {}],
      ['the prototype', CuredString.prototype],
      ['an object inheriting from the prototype', Object.create(CuredString.prototype)],
      ['a Match', cure('hello').find('hello')[0]],
      ['undefined', undefined],
      ['a string', 'hello'],
    ];
    for (const [method, args] of METHODS) {
      it(`${method} rejects every receiver but a CuredString`, () => {
        for (const [name, receiver] of receivers()) {
          const err = throwsBindingError(() => CuredString.prototype[method].apply(receiver, args), 'InvalidArg',
            unwrapMessage('CuredString'));
          assert.ok(err, name);
        }
      });
    }

    it('reports a wrong receiver before a wrong argument', () => {
      for (const [method] of METHODS) {
        throwsBindingError(() => CuredString.prototype[method].call({}, 42, 42), 'InvalidArg', unwrapMessage('CuredString'));
      }
    });

    it('every live CuredString and Match stays recognised while others are collected', async () => {
      // The binding knows its records by address in a set that grows with
      // the live objects and shrinks as finalizers run: keep every third
      // object, let the rest be collected, and check that the survivors and
      // new objects still pass the receiver check and foreign ones do not.
      const kept = [];
      for (let i = 0; i < 6000; i++) {
        const s = cure(`text ${i}`);
        const m = s.find('text')[0];
        if (i % 3 === 0) kept.push([i, s, m, m.toString()]);
      }
      require('node:v8').setFlagsFromString('--expose-gc');
      require('node:vm').runInNewContext('gc')();
      await new Promise((resolve) => setImmediate(resolve));
      for (let i = 0; i < 3000; i++) {
        const m = cure(`text ${i}`).find('text')[0];
        kept.push([i, cure(`text ${i}`), m, m.toString()]);
      }
      for (const [i, s, m, matched] of kept) {
        assert.equal(CuredString.prototype.toString.call(s), `text ${i}`);
        assert.equal(Match.prototype.toString.call(m), matched);
        assert.ok(matched.startsWith('text'));
        throwsBindingError(() => CuredString.prototype.toString.call(m), 'InvalidArg', unwrapMessage('CuredString'));
        throwsBindingError(() => Match.prototype.toString.call(s), 'InvalidArg', unwrapMessage('Match'));
      }
    });

    it('a method borrowed onto another CuredString works on that one', () => {
      const a = cure('hello');
      const b = cure('world');
      assert.equal(a.toString.call(b), 'world');
    });
  });

  describe('string conversions', () => {
    it('every method converts its first argument, a missing one reads as undefined', () => {
      for (const [method] of METHODS.filter(([name]) => name !== 'toString')) {
        const many = method.endsWith('Multiple');
        throwsBindingError(() => cure('hello')[method](), many ? 'InvalidArg' : 'StringExpected',
          many ? 'Given napi value is not an array' : stringConversion('Undefined'));
      }
    });

    it('the second argument is converted after the first', () => {
      for (const method of ['censor', 'replace']) {
        throwsBindingError(() => cure('hello')[method](1, 2), 'StringExpected', stringConversion('Number 1 '));
        throwsBindingError(() => cure('hello')[method]('hello', 2), 'StringExpected', stringConversion('Number 2 '));
      }
      throwsBindingError(() => cure('hello').replaceMultiple(['hello'], null), 'StringExpected', stringConversion('Null'));
    });

    it('surplus arguments are ignored', () => {
      assert.equal(cure('hello').contains('hello', 42, {}), true);
      assert.equal(cure('hello').toString(1, 2), 'hello');
    });

    it('converts to a string through toString', () => {
      const s = cure('Hello World');
      assert.equal(`${s}`, 'hello world');
      assert.equal('' + s, 'hello world');
      assert.equal(String(s), 'hello world');
    });
  });

  describe('censor', () => {
    it('rejects an empty replacement and leaves the text unchanged', () => {
      for (const call of [(s) => s.censor('hello', ''), (s) => s.censorMultiple(['hello'], '')]) {
        const s = cure('hello world');
        throwsBindingError(() => call(s), 'InvalidArg', 'Replacement string is empty.');
        assert.equal(s.toString(), 'hello world');
      }
    });

    it('reports the first argument first, and a missing replacement as undefined', () => {
      throwsBindingError(() => cure('hello').censor(5, ''), 'StringExpected', stringConversion('Number 5 '));
      throwsBindingError(() => cure('hello').censor('hello'), 'StringExpected', stringConversion('Undefined'));
      throwsBindingError(() => cure('hello').censorMultiple(['hello']), 'StringExpected', stringConversion('Undefined'));
    });

    const fills = [
      // [replacement, the code point written]
      ['*', '*'],
      ['#-+', '#'],
      ['é', 'é'],
      ['😀x', '😀'],        // outside the BMP: the whole character, not half of it
      ['\uD800x', '\uFFFD'], // an unpaired surrogate arrives as U+FFFD
    ];
    for (const [replacement, fill] of fills) {
      it(`writes ${JSON.stringify(fill)} for the replacement ${JSON.stringify(replacement)}`, () => {
        const s = cure('hello world');
        s.censor('hello', replacement);
        assert.equal(s.toString(), fill.repeat(5) + ' world');
        const t = cure('hello world');
        t.censorMultiple(['hello', 'world'], replacement);
        assert.equal(t.toString(), fill.repeat(5) + ' ' + fill.repeat(5));
      });
    }
  });

  describe('replace', () => {
    it('changes the text in place; the object stays the same', () => {
      const s = cure('hello world');
      const before = s;
      s.replace('world', 'there');
      assert.equal(s, before);
      assert.equal(s.toString(), 'hello there');
      s.replace('hello', '');  // an empty replacement is allowed
      assert.equal(s.toString(), ' there');
      s.replaceMultiple([' ', 'there'], 'x');
      assert.equal(s.contains('x'), true);
    });

    it('returns undefined from the four changing methods', () => {
      const s = cure('a b c');
      assert.equal(s.censor('a', '*'), undefined);
      assert.equal(s.censorMultiple(['b'], '*'), undefined);
      assert.equal(s.replace('c', 'd'), undefined);
      assert.equal(s.replaceMultiple(['d'], 'e'), undefined);
    });
  });

  describe('comparisons and search', () => {
    const cases = [
      // [text, method, argument, expected]
      ['hello world', 'contains', 'world', true],
      ['hello world', 'contains', 'planet', false],
      ['hello world', 'startsWith', 'hello', true],
      ['hello world', 'startsWith', 'world', false],
      ['hello world', 'endsWith', 'world', true],
      ['hello world', 'endsWith', 'hello', false],
      ['hello', 'equals', 'hello', true],
      ['hello', 'equals', 'world', false],
      ['Hello', 'equals', 'HELLO', true],
    ];
    for (const [text, method, argument, expected] of cases) {
      it(`${JSON.stringify(text)}.${method}(${JSON.stringify(argument)}) is ${expected}`, () => {
        assert.equal(cure(text)[method](argument), expected);
      });
    }

    it('find returns an empty array without a match, Match objects otherwise', () => {
      const s = cure('hello world');
      const none = s.find('planet');
      assert.ok(Array.isArray(none));
      assert.equal(none.length, 0);
      const found = s.find('world');
      assert.equal(found.length, 1);
      assert.ok(found[0] instanceof glyphmend.Match);
      assert.deepEqual([found[0].start, found[0].end, found[0].toString()], [6, 11, 'world']);
    });

    it('findMultiple merges the matches of all texts in ascending order', () => {
      const found = cure('one two three').findMultiple(['three', 'one']);
      assert.deepEqual(found.map((m) => [m.start, m.end, m.toString()]), [[0, 3, 'one'], [8, 13, 'three']]);
    });

    it('an array getter that changes the same object: the search sees the changed text', () => {
      const s = cure('one two three');
      const list = ['two'];
      Object.defineProperty(list, 1, {
        get() {
          s.replace('one', 'uno uno');
          return 'uno';
        },
      });
      const found = s.findMultiple(list);
      const text = Buffer.from(s.toString());
      assert.equal(s.toString(), 'uno uno two three');
      assert.ok(found.length >= 2);
      for (const m of found) assert.equal(m.toString(), text.subarray(m.start, m.end).toString());
    });
  });
});

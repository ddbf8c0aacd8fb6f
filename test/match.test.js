// The Match class: UTF-8 byte offsets, copies independent of later changes,
// receivers of the getters.
'use strict';

const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const { glyphmend, throwsBindingError, unwrapMessage } = require('./helpers');

const { cure, Match } = glyphmend;

// Greek letters survive with retainGreek: a cured text with two-byte
// characters before the match.
const GREEK = { retainGreek: true };

describe('Match', () => {
  it('offsets equal JavaScript indices on an all-ASCII cured text', () => {
    const s = cure('say hello, then hello again');
    const text = s.toString();
    const found = s.find('hello');
    assert.equal(found.length, 2);
    for (const m of found) {
      assert.equal(typeof m.start, 'number');
      assert.equal(typeof m.end, 'number');
      assert.equal(m.toString(), text.slice(m.start, m.end));
    }
  });

  it('offsets are UTF-8 byte offsets of the cured text, not UTF-16 indices', () => {
    const cases = [
      // [text, options, word, UTF-8 bytes per UTF-16 unit before the match]
      ['α hello', GREEK, 'hello'],         // one two-byte character: one greater
      ['αβγ hello', GREEK, 'hello'],       // three of them: three greater
    ];
    for (const [text, opts, word] of cases) {
      const s = cure(text, opts);
      const cured = s.toString();
      const [m] = s.find(word);
      const index = cured.indexOf(word);
      assert.ok(index > 0, `${cured} keeps the Greek letters`);
      const extra = Buffer.byteLength(cured.slice(0, index)) - index;
      assert.ok(extra > 0);
      assert.equal(m.start, index + extra);
      assert.equal(m.end, index + word.length + extra);
      assert.equal(m.end - m.start, Buffer.byteLength(m.toString()));
      assert.equal(Buffer.from(cured).subarray(m.start, m.end).toString(), m.toString());
    }
    const [one] = cure('α hello', GREEK).find('hello');
    assert.deepEqual([one.start, one.end], [3, 8]);
  });

  it('a match of non-ASCII text: end - start is its UTF-8 length', () => {
    const s = cure('x αβγ y', GREEK);
    const found = s.find('αβγ');
    assert.equal(found.length, 1);
    assert.equal(found[0].toString(), 'αβγ');
    assert.deepEqual([found[0].start, found[0].end], [2, 8]);
  });

  it('keeps its text and offsets after the CuredString changes', () => {
    const s = cure('hello world');
    const [m] = s.find('world');
    const [n] = s.findMultiple(['world']);
    s.replace('hello', 'a much longer greeting for the');
    s.censor('world', '#');
    for (const x of [m, n]) assert.deepEqual([x.start, x.end, x.toString()], [6, 11, 'world']);
    assert.equal(s.toString(), 'a much longer greeting for the #####');
  });

  it('serialises as an empty object and converts to its text', () => {
    const [m] = cure('hello').find('hello');
    assert.equal(JSON.stringify(m), '{}');
    assert.equal(`${m}`, 'hello');
    assert.equal(String(m), 'hello');
    assert.ok(m instanceof Match);
  });

  it('start, end and toString reject every receiver but a Match', () => {
    const start = Object.getOwnPropertyDescriptor(Match.prototype, 'start').get;
    const end = Object.getOwnPropertyDescriptor(Match.prototype, 'end').get;
    const receivers = [
      ['a CuredString', cure('hello')],
      ['a plain object', {}],
      ['the prototype', Match.prototype],
      ['an object inheriting from the prototype', Object.create(Match.prototype)],
      ['null', null],
    ];
    for (const [name, receiver] of receivers) {
      for (const member of [start, end, Match.prototype.toString]) {
        const err = throwsBindingError(() => member.call(receiver), 'InvalidArg', unwrapMessage('Match'));
        assert.ok(err, name);
      }
    }
  });

  it('the getters ignore arguments and cannot be assigned', () => {
    const [m] = cure('hello').find('hello');
    assert.throws(() => { 'use strict'; m.start = 3; }, TypeError);
    assert.equal(m.start, 0);
    assert.equal(m.toString('ignored'), 'hello');
  });
});

// Shared helpers of the JavaScript tests: the package under test and a check
// of the error shape every binding failure has.
'use strict';

const assert = require('node:assert/strict');
const path = require('node:path');

const ROOT = path.join(__dirname, '..');
const ADDON_PATH = path.join(ROOT, 'build', 'Release', 'glyphmend_node.node');
const glyphmend = require(ROOT);

// Asserts that `fn` throws a plain Error (not a subclass) with this code and
// message; returns the error for further checks.
function throwsBindingError(fn, code, message) {
  let caught;
  assert.throws(fn, (err) => {
    caught = err;
    return true;
  });
  assert.ok(caught instanceof Error, `not an Error: ${caught}`);
  assert.equal(Object.getPrototypeOf(caught), Error.prototype, 'a plain Error, not a subclass');
  assert.equal(caught.code, code);
  if (message instanceof RegExp) assert.match(caught.message, message);
  else assert.equal(caught.message, message);
  return caught;
}

// The conversion message of a string argument for a value description.
const stringConversion = (description) => `Failed to convert JavaScript value \`${description}\` into type \`String\``;

const unwrapMessage = (cls) => `Failed to unwrap exclusive reference of \`${cls}\` type from napi value`;

module.exports = { glyphmend, ROOT, ADDON_PATH, throwsBindingError, stringConversion, unwrapMessage };

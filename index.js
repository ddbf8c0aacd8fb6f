// glyphmend: cures disguised text (CommonJS entry).
//
// Loads the native addon built by CMake (npm install / npm run build put it
// at build/Release/glyphmend_node.node) and re-exports it unchanged: the
// functions `options` and `cure` and the classes `CuredString` and `Match`,
// in that order. Every Node.js environment (the main thread, each worker)
// that requires this file gets its own functions and classes.
//
// Tested by test/*.test.js.
'use strict';

const path = require('node:path');

const ADDON = path.join(__dirname, 'build', 'Release', 'glyphmend_node.node');

let addon;
try {
  addon = require(ADDON);
} catch (err) {
  if (err && err.code === 'MODULE_NOT_FOUND') {
    err.message =
      `glyphmend: the native addon is not built (${ADDON} is missing).\n` +
      'Build it with `npm run build` (needs cmake, ninja, a C++20 compiler and libre2-dev).\n' +
      err.message;
  }
  throw err;
}

module.exports = addon;

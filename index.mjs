// glyphmend: cures disguised text (ES module entry).
//
// The same native functions and classes as the CommonJS entry: both entries
// load one addon per environment, so `instanceof` agrees between them.
//
// Tested by test/package.test.js.
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const addon = require('./index.js');

export const { options, cure, CuredString, Match } = addon;
export default addon;

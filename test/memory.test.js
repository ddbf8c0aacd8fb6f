// Object lifetimes: native records are released when their JavaScript
// objects are collected. Runs test/fixtures/memory_churn.js in a child
// process with --expose-gc (200,000 CuredString and 800,000 Match objects in
// ten rounds; the million-object run is documented in that script).
'use strict';

const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { execFileSync } = require('node:child_process');

const SCRIPT = path.join(__dirname, 'fixtures', 'memory_churn.js');
const MB = 1024 * 1024;

describe('memory', () => {
  it('RSS levels off while CuredString and Match objects are created and collected', () => {
    const out = execFileSync(process.execPath, ['--expose-gc', SCRIPT, '200000', '10'], { encoding: 'utf8' });
    const { rss, perRound, matches } = JSON.parse(out);
    assert.ok(matches >= 200000, 'every CuredString produced at least one Match');
    // A leak of the 200-byte texts alone would add perRound * 200 bytes (4 MB)
    // per round, over 28 MB across the last seven rounds; records and Match
    // texts add more. After the warm-up rounds RSS must stay flat.
    const settled = rss[2];
    const growth = Math.max(...rss.slice(3)) - settled;
    const leakPerRound = perRound * 200;
    assert.ok(growth < 2 * leakPerRound,
      `RSS grew by ${(growth / MB).toFixed(1)} MB after warm-up: ${rss.map((r) => (r / MB).toFixed(1)).join(' ')}`);
  });
});

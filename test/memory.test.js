// Object lifetimes: native records are released when their JavaScript
// objects are collected.
//
// The test runs this same file as a child process with --expose-gc and
// `--churn`: it creates CuredString and Match objects in rounds, drops them,
// collects them and prints the resident set size after each round as JSON.
// If finalizers did not release the native records, RSS would grow by at
// least the text size per object and round; it must level off instead.
//
// In the test: 200,000 CuredString and 800,000 Match objects in ten rounds.
// The full run with a million of each kind (about 10 s):
//   node --expose-gc test/memory.test.js --churn 1000000 10
'use strict';

const MB = 1024 * 1024;
// 200 bytes of cured text per CuredString, with four matches of 'world'.
const TEXT = 'Hello world, this is a fairly long line of chat text. '.repeat(4).slice(0, 200);

async function churn(total, rounds) {
  const glyphmend = require('..');
  if (typeof global.gc !== 'function') throw new Error('run with --expose-gc');
  const perRound = Math.ceil(total / rounds);
  // Finalizers of wrapped objects run after the collection, from the event loop.
  const settle = () => new Promise((resolve) => setImmediate(resolve));
  const rss = [];
  let matches = 0;
  for (let round = 0; round < rounds; round++) {
    for (let i = 0; i < perRound; i++) {
      const s = glyphmend.cure(TEXT);
      matches += s.find('world').length;
      if ((i & 4095) === 4095) await settle();
    }
    for (let i = 0; i < 3; i++) {
      global.gc();
      await settle();
    }
    rss.push(process.memoryUsage().rss);
  }
  return { perRound, rounds, curedStrings: perRound * rounds, matches, rss };
}

const churnAt = process.argv.indexOf('--churn');
if (churnAt >= 0) {
  const total = Number(process.argv[churnAt + 1] || 200000);
  const rounds = Number(process.argv[churnAt + 2] || 10);
  churn(total, rounds).then((result) => process.stdout.write(JSON.stringify(result) + '\n'));
} else {
  const { describe, it } = require('node:test');
  const assert = require('node:assert/strict');
  const { execFileSync } = require('node:child_process');

  describe('memory', () => {
    it('RSS levels off while CuredString and Match objects are created and collected', () => {
      const out = execFileSync(process.execPath, ['--expose-gc', __filename, '--churn', '200000', '10'],
        { encoding: 'utf8' });
      const { rss, perRound, curedStrings, matches } = JSON.parse(out);
      assert.equal(curedStrings, 200000);
      assert.ok(matches >= curedStrings, 'every CuredString produced at least one Match');
      // A leak of the 200-byte texts alone would add perRound * 200 bytes
      // (4 MB) per round, 28 MB over the last seven rounds; records and Match
      // texts add more. After three warm-up rounds RSS must stay flat.
      const growth = Math.max(...rss.slice(3)) - rss[2];
      assert.ok(growth < 2 * perRound * 200,
        `RSS grew by ${(growth / MB).toFixed(1)} MB after warm-up: ${rss.map((r) => (r / MB).toFixed(1)).join(' ')}`);
    });
  });
}

// Loading the addon in several worker threads at once: each environment
// gets its own functions and classes and computes what the main thread does.
// This file is also the workers' script (see the end).
'use strict';

const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const { Worker, isMainThread, parentPort, workerData } = require('node:worker_threads');
const { run } = require('./workload');

function runWorker(rounds) {
  return new Promise((resolve, reject) => {
    const worker = new Worker(__filename, { workerData: { rounds } });
    let message;
    worker.once('message', (m) => { message = m; });
    worker.once('error', reject);
    worker.once('exit', (code) => (code === 0 ? resolve(message) : reject(new Error(`worker exit ${code}`))));
  });
}

if (isMainThread) {
  const { glyphmend } = require('./helpers');

  describe('worker threads', () => {
    it('four workers at once compute what the main thread computes', async () => {
      const expected = run(glyphmend, 1);
      const messages = await Promise.all([1, 2, 3, 4].map(() => runWorker(200)));
      for (const message of messages) {
        assert.deepEqual(message.results, expected);
        assert.equal(message.constructorName, 'CuredString');
        assert.equal(message.kept, 1000);
      }
    });

    it('workers started one after another, while the main thread keeps working', async () => {
      const expected = run(glyphmend, 1);
      for (let i = 0; i < 3; i++) {
        const pending = runWorker(20);
        assert.deepEqual(run(glyphmend, 5), expected);
        assert.deepEqual((await pending).results, expected);
      }
    });
  });
} else {
  // Worker body: load the package in this worker, run the shared workload
  // (which checks instances against this thread's own classes) and report.
  const glyphmend = require('..');
  const results = run(glyphmend, workerData.rounds);
  // Leave objects behind for the environment's teardown to finalize.
  const keep = [];
  for (let i = 0; i < 1000; i++) keep.push(glyphmend.cure('left for teardown ' + i).find('teardown'));
  parentPort.postMessage({ results, constructorName: glyphmend.CuredString.name, kept: keep.length });
}

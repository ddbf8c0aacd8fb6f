// bench/addon_bench.js: what a call into the Node.js addon costs.
//
//   npm run build && node --expose-gc bench/addon_bench.js [--quick] [--against other.node]
//
// Measures, in one run and interleaved (so machine noise hits all alike):
//   floor        a do-nothing Node-API call that takes a string and returns a
//                new object (bench/floor/floor.cpp, built with GLYPHMEND_BENCH)
//   cure ascii   cure(s).toString() for a 32-byte ASCII string
//   cure styled  cure(s).toString() for a 32-byte string of fraktur letters
//   cure 64KB    cure(s).toString() for a 64 KB text
//   cure only    cure(s) for the 32-byte ASCII string, and toString alone
//   contains     contains() on a cured chat line
//   findMultiple findMultiple() of three words on the same line
// and reports the median ns per call of several trials and its ratio to the
// floor. With --against, the same rows also run on another build of the addon
// (a copy of an older glyphmend_node.node), interleaved with this one, so two
// builds are compared in one run. The target: a 32-byte cure (two calls: cure and toString) costs at
// most 2.5 times the floor call.
'use strict';

const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');

const ROOT = path.join(__dirname, '..');
const glyphmend = require(ROOT);
const floor = require(path.join(ROOT, 'build', 'Release', 'glyphmend_bench_floor.node'));

const quick = process.argv.includes('--quick');
const TRIALS = quick ? 3 : 9;
const TARGET_MS = quick ? 40 : 150;  // per trial and benchmark

const ASCII32 = 'Hello there, how are you today?!';
const STYLED32 = '𝔥𝔢𝔩𝔩𝔬𝔴𝔬𝔯';  // eight 4-byte letters
const CHAT = 'h3llo everyone, who wants to play a g4me of chess tonight?';
let TEXT64K = '';
while (Buffer.byteLength(TEXT64K) < 65536) TEXT64K += 'The quick brown fox jumps over the lazy dog. Ｆｕｌｌ ｗｉｄｔｈ 𝔣𝔯𝔞𝔨𝔱𝔲𝔯. ';
TEXT64K = Buffer.from(TEXT64K).subarray(0, 65536).toString().replace(/\uFFFD+$/, '');

for (const [name, s, bytes] of [['ASCII32', ASCII32, 32], ['STYLED32', STYLED32, 32]]) {
  if (Buffer.byteLength(s) !== bytes) throw new Error(`${name} is ${Buffer.byteLength(s)} bytes`);
}

let sink = 0;
function rows(addon, suffix) {
  const curedChat = addon.cure(CHAT);
  const curedAscii = addon.cure(ASCII32);
  return [
    ['cure ascii 32 B', () => { sink += addon.cure(ASCII32).toString().length; }],
    ['cure styled 32 B', () => { sink += addon.cure(STYLED32).toString().length; }],
    ['cure 64 KB', () => { sink += addon.cure(TEXT64K).toString().length; }],
    ['cure only 32 B', () => { sink += addon.cure(ASCII32) === null ? 1 : 0; }],
    ['toString', () => { sink += curedAscii.toString().length; }],
    ['contains', () => { sink += curedChat.contains('game') ? 1 : 0; }],
    ['findMultiple', () => { sink += curedChat.findMultiple(['hello', 'game', 'chess']).length; }],
  ].map(([name, fn]) => [name + suffix, fn]);
}
const benchmarks = [['floor', () => { sink += floor.takeString(ASCII32) === null ? 1 : 0; }]];
const againstAt = process.argv.indexOf('--against');
if (againstAt > 0) {
  const other = { exports: {} };
  process.dlopen(other, path.resolve(process.argv[againstAt + 1]));
  const mine = rows(glyphmend, '');
  const theirs = rows(other.exports, ' (against)');
  mine.forEach((row, i) => benchmarks.push(row, theirs[i]));
} else {
  benchmarks.push(...rows(glyphmend, ''));
}

// Iterations per trial, calibrated so one trial takes about TARGET_MS.
function calibrate(fn) {
  let n = 16;
  for (;;) {
    const t0 = process.hrtime.bigint();
    for (let i = 0; i < n; i++) fn();
    const ms = Number(process.hrtime.bigint() - t0) / 1e6;
    if (ms > TARGET_MS / 4) return Math.max(1, Math.round((n * TARGET_MS) / ms));
    n *= 4;
  }
}

function trial(fn, n) {
  const t0 = process.hrtime.bigint();
  for (let i = 0; i < n; i++) fn();
  return Number(process.hrtime.bigint() - t0) / n;
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const counts = benchmarks.map(([, fn]) => calibrate(fn));
const samples = benchmarks.map(() => []);
for (let t = 0; t < TRIALS; t++) {
  benchmarks.forEach(([, fn], i) => samples[i].push(trial(fn, counts[i])));
}

let commit = 'unknown';
try {
  commit = execFileSync('git', ['rev-parse', '--short', 'HEAD'], { cwd: ROOT, encoding: 'utf8' }).trim();
} catch {}
console.log(`glyphmend addon benchmark, commit ${commit}, node ${process.version}, ` +
  `${os.cpus()[0].model} x${os.cpus().length}, ${TRIALS} trials, median ns/call`);
const floorNs = median(samples[0]);
for (let i = 0; i < benchmarks.length; i++) {
  const ns = median(samples[i]);
  const spread = `${Math.min(...samples[i]).toFixed(0)}..${Math.max(...samples[i]).toFixed(0)}`;
  console.log(`${benchmarks[i][0].padEnd(28)} ${ns.toFixed(1).padStart(11)} ns  ${(ns / floorNs).toFixed(2).padStart(8)}x floor   (${spread})`);
}
const ratio = median(samples[1]) / floorNs;
console.log(`cure(32-byte ASCII).toString() / floor = ${ratio.toFixed(2)} (target <= 2.5)`);
if (sink === -1) console.log(sink);

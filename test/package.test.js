// Packaging: `npm pack`, an offline install of the tarball into an empty
// folder (its install script builds the addon there from the shipped sources
// with CMake), then the installed command, require() and import.
'use strict';

const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawnSync } = require('node:child_process');
const { ROOT } = require('./helpers');

const haveCmake = !spawnSync('cmake', ['--version']).error;
const NPM = process.platform === 'win32' ? 'npm.cmd' : 'npm';

function run(command, args, options) {
  const r = spawnSync(command, args, { encoding: 'utf8', timeout: 240000, ...options });
  if (r.error) throw r.error;
  assert.equal(r.status, 0, `${command} ${args.join(' ')} failed:\n${r.stdout}\n${r.stderr}`);
  return r.stdout;
}

describe('npm package', { skip: haveCmake ? false : 'cmake is not installed: the package cannot be built' }, () => {
  let dir;
  let packed;
  const env = { ...process.env, CMAKE_BUILD_PARALLEL_LEVEL: '4', npm_config_loglevel: 'error' };

  before(() => {
    dir = fs.mkdtempSync(path.join(os.tmpdir(), 'glyphmend-pack-'));
    const out = run(NPM, ['pack', '--json', '--pack-destination', dir, '--cache', path.join(dir, 'cache')],
      { cwd: ROOT, env });
    [packed] = JSON.parse(out);
  });

  after(() => {
    if (dir) fs.rmSync(dir, { recursive: true, force: true });
  });

  it('ships the sources the build needs and nothing of the build or the tests', () => {
    const files = packed.files.map((f) => f.path);
    for (const needed of ['package.json', 'index.js', 'index.mjs', 'index.d.ts', 'bin/glyphmend.js',
      'CMakeLists.txt', 'cmake/embed_blob.cmake', 'core/CMakeLists.txt', 'core/include/glyphmend/glyphmend.h',
      'src/CMakeLists.txt', 'src/module.cpp', 'src/convert.cpp']) {
      assert.ok(files.includes(needed), `missing ${needed}`);
    }
    for (const blob of ['core/data/codepoints.bin', 'core/data/bidi.bin']) {
      if (fs.existsSync(path.join(ROOT, blob))) assert.ok(files.includes(blob), `missing ${blob}`);
    }
    for (const file of files) {
      assert.doesNotMatch(file, /^(build|node_modules|test|core\/tests|bench|fuzz)\//, file);
      assert.doesNotMatch(file, /\.node$/, file);
    }
  });

  it('installs offline into an empty folder, building the addon, and works there', () => {
    const app = path.join(dir, 'app');
    fs.mkdirSync(app);
    run(NPM, ['install', '--offline', '--no-audit', '--no-fund', '--cache', path.join(dir, 'cache'),
      path.join(dir, packed.filename)], { cwd: app, env });
    const installed = path.join(app, 'node_modules', 'glyphmend');
    assert.ok(fs.existsSync(path.join(installed, 'build', 'Release', 'glyphmend_node.node')));

    const bin = path.join(app, 'node_modules', '.bin', 'glyphmend');
    assert.equal(run(bin, ['Hello World', '--find', 'world'], { cwd: app }), 'hello world\n  world: 6..11 "world"\n');

    const script = [
      "const g = require('glyphmend');",
      "const s = g.cure('Hello', { retainCapitalization: true });",
      "console.log(Object.keys(g).join(), s instanceof g.CuredString, String(s), g.options({ all: true }));",
    ].join('\n');
    assert.equal(run(process.execPath, ['-e', script], { cwd: app }), 'options,cure,CuredString,Match true Hello 33554431\n');

    const esm = "import { cure, Match } from 'glyphmend'; console.log(cure('a b').find('b')[0] instanceof Match);";
    assert.equal(run(process.execPath, ['--input-type=module', '-e', esm], { cwd: app }), 'true\n');
  });
});

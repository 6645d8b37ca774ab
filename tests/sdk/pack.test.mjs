// The SDK's npm package as `npm pack` makes it: exactly the two classic
// scripts, their ES modules and their types; the version the scripts report;
// entry points that all exist; and the package's names resolving in node to
// one shared SDK.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';
import { packSdk } from './packed.mjs';

let pack;
before(() => { pack = packSdk(); });
after(() => pack?.remove());

const packed = (file) => readFileSync(path.join(pack.installed, file), 'utf8');

test('the tarball holds the scripts, their ES modules and their types, and nothing else', () => {
  assert.deepEqual(pack.manifest.files.map((f) => f.path).sort(), [
    'package.json',
    'zuna-sdk.d.ts', 'zuna-sdk.js', 'zuna-sdk.mjs',
    'zuna-services.d.ts', 'zuna-services.js', 'zuna-services.mjs',
  ]);
  assert.equal(pack.manifest.name, 'zuna-sdk');

  // The classic script tells the same version as the package.
  const context = { window: {} };
  vm.runInNewContext(packed('zuna-sdk.js'), context);
  assert.equal(context.window.ZunaSDK.VERSION, pack.manifest.version);

  // Every entry point of the manifest is a file of the tarball.
  const manifest = JSON.parse(packed('package.json'));
  const targets = [manifest.main, manifest.module, manifest.types];
  const walk = (v) => (typeof v === 'string' ? targets.push(v) : Object.values(v).forEach(walk));
  walk(manifest.exports);
  for (const target of targets) {
    assert.ok(pack.manifest.files.some((f) => f.path === path.posix.normalize(target)), `${target} is packed`);
  }
});

test('the package names resolve to one SDK that posts, with the services added', () => {
  const script = `
    const posted = [];
    globalThis.ZunaShell = { postMessage: (text) => posted.push(text) };
    const { default: sdk, ZunaSDK } = await import('zuna-sdk');
    const services = (await import('zuna-sdk/services')).default;
    await import('zuna-sdk/zuna-sdk.js'); // the classic script too: it keeps the first instance
    let starts = 0;
    sdk.once('preloaderstart', () => { starts += 1; });
    sdk.gameInit('node-game');
    globalThis.unityToGameStartPreloader();
    globalThis.unityToGameStartPreloader();
    console.log(JSON.stringify({
      same: sdk === ZunaSDK && sdk === services && sdk === globalThis.ZunaSDK,
      signIn: typeof sdk.signIn,
      posted,
      starts,
    }));`;
  const out = execFileSync(process.execPath, ['--input-type=module', '-e', script], { cwd: pack.consumer, encoding: 'utf8' });
  assert.deepEqual(JSON.parse(out), {
    same: true,
    signIn: 'function',
    posted: ['{"action":"game_init","params":{"orientation":"portrait","gamename":"node-game"}}'],
    starts: 1,
  });
});

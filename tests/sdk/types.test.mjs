// The SDK's declarations, as packed: a small strict TypeScript game (and a
// page that uses the classic script's global) type-checks against them with
// `tsc --noEmit`, its deliberate misuses are refused, and the declarations
// name every call and every event that the scripts have, no more and no fewer.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { cpSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import vm from 'node:vm';
import { packSdk, GAME_DIR, TSC } from './packed.mjs';

const ts = createRequire(import.meta.url)('typescript');

let pack;
before(() => {
  pack = packSdk();
  cpSync(GAME_DIR, pack.consumer, { recursive: true });
});
after(() => pack?.remove());

test('a TypeScript game type-checks against the packed declarations', () => {
  for (const config of ['tsconfig.json', 'tsconfig.classic.json']) {
    const run = spawnSync(process.execPath, [TSC, '--noEmit', '-p', config], { cwd: pack.consumer, encoding: 'utf8' });
    assert.equal(run.status, 0, `tsc -p ${config}:\n${run.stdout}${run.stderr}`);
  }
});

// The members of the ZunaSDK interface with the services added, and the
// names of ZunaEvents, as the compiler sees them from the game.
function declared() {
  const options = { strict: true, noEmit: true, module: ts.ModuleKind.ESNext, moduleResolution: ts.ModuleResolutionKind.Bundler, types: [] };
  const game = path.join(pack.consumer, 'game.ts');
  const program = ts.createProgram([game], options);
  const checker = program.getTypeChecker();
  const sdkFile = program.getSourceFiles().find((f) => f.fileName.endsWith('zuna-sdk/zuna-sdk.d.ts'));
  const names = (iface) => {
    const node = sdkFile.statements.find((s) => ts.isInterfaceDeclaration(s) && s.name.text === iface);
    return checker.getPropertiesOfType(checker.getTypeAtLocation(node.name)).map((p) => p.name).sort();
  };
  return { members: names('ZunaSDK'), events: names('ZunaEvents') };
}

// What the classic scripts define when they run: the SDK object's own names
// and the events it knows (from its warning for an unknown one).
function defined() {
  const warnings = [];
  const window = { console: { log() {}, warn: (t) => warnings.push(t), error() {} }, setTimeout, clearTimeout };
  const context = vm.createContext({ window });
  for (const file of ['zuna-sdk.js', 'zuna-services.js']) {
    vm.runInContext(readFileSync(path.join(pack.installed, file), 'utf8'), context);
  }
  window.ZunaSDK.on('?', () => {});
  const known = warnings.find((t) => t.includes('known: ')).split('known: ')[1].split(', ');
  return { members: Object.keys(window.ZunaSDK).sort(), events: known.sort() };
}

test('the declarations name every call and event of the scripts, and nothing else', () => {
  const d = declared();
  const r = defined();
  assert.ok(r.members.includes('once') && r.members.includes('signIn'), 'the services are loaded');
  assert.deepEqual(d.members, r.members);
  assert.deepEqual(d.events, r.events);
});

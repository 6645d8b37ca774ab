// Packs site/sdk with `npm pack`, as a web team would get it, and installs
// the tarball into a fresh folder's node_modules, as npm would.
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const HERE = path.dirname(fileURLToPath(import.meta.url));
export const SDK_DIR = path.resolve(HERE, '../../site/sdk');
export const GAME_DIR = path.join(HERE, 'game');
export const TSC = path.join(HERE, 'node_modules/typescript/bin/tsc');

// Returns { dir, tarball, manifest (npm pack's report), installed (the
// package's folder), remove() }.
export function packSdk() {
  const dir = mkdtempSync(path.join(tmpdir(), 'zuna-sdk-pack-'));
  const out = execFileSync('npm', ['pack', '--json', '--pack-destination', dir], {
    cwd: SDK_DIR,
    encoding: 'utf8',
    env: { ...process.env, npm_config_update_notifier: 'false' },
  });
  const [manifest] = JSON.parse(out);
  const tarball = path.join(dir, manifest.filename);
  const installed = path.join(dir, 'consumer/node_modules', manifest.name);
  mkdirSync(installed, { recursive: true });
  execFileSync('tar', ['-xzf', tarball, '-C', installed, '--strip-components=1']);
  return {
    dir,
    tarball,
    manifest,
    consumer: path.join(dir, 'consumer'),
    installed,
    remove: () => rmSync(dir, { recursive: true, force: true }),
  };
}

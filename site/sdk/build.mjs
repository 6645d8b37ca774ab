// Makes the ES module builds of the SDK's classic scripts: the same source
// with an export at the end, so that both forms always behave alike.
//
//   node build.mjs          writes zuna-sdk.mjs and zuna-services.mjs
//   node build.mjs --check  exits 1 when either is not what the scripts give
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const HERE = path.dirname(fileURLToPath(import.meta.url));

const banner = (source) =>
  `// Built by build.mjs from ${source}: edit that file, then run \`npm run build\`.\n`;

// Each module: the classic script it is built from, what goes before it and
// what after. The services module imports the SDK first, so that the SDK is
// there when the services script looks for it.
const MODULES = [
  {
    file: 'zuna-sdk.mjs',
    source: 'zuna-sdk.js',
    head: '',
    tail: "const ZunaSDK = (typeof window !== 'undefined' ? window : globalThis).ZunaSDK;\n" +
      'export { ZunaSDK };\nexport default ZunaSDK;\n',
  },
  {
    file: 'zuna-services.mjs',
    source: 'zuna-services.js',
    head: "import ZunaSDK from './zuna-sdk.mjs';\n",
    tail: 'export { ZunaSDK };\nexport default ZunaSDK;\n',
  },
];

export function build() {
  return MODULES.map((m) => ({
    file: m.file,
    text: banner(m.source) + m.head + readFileSync(path.join(HERE, m.source), 'utf8') + m.tail,
  }));
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const check = process.argv.includes('--check');
  let stale = 0;
  for (const { file, text } of build()) {
    const target = path.join(HERE, file);
    if (!check) {
      writeFileSync(target, text);
      continue;
    }
    let current = null;
    try {
      current = readFileSync(target, 'utf8');
    } catch {
      // missing counts as stale
    }
    if (current !== text) {
      console.error(`${file} is not built from the current source: run \`npm run build\` in site/sdk`);
      stale += 1;
    }
  }
  process.exit(stale > 0 ? 1 : 0);
}

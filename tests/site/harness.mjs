// Test harness for the bundled site: a static server of site/, Debian's
// Chromium through playwright-core, and a mock shell that records every page
// message and answers with page calls the way the real shell does.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { before, after } from 'node:test';
import { chromium } from 'playwright-core';

const HERE = path.dirname(fileURLToPath(import.meta.url));
export const SITE_DIR = path.resolve(HERE, '../../site');
export const FIXTURE_DIR = path.join(HERE, 'fixtures');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.json': 'application/json',
  '.png': 'image/png',
};

// Serves site/ and, under /__fixtures/, the test pages of this folder.
export async function startServer() {
  const server = createServer(async (req, res) => {
    try {
      let urlPath = decodeURIComponent(new URL(req.url, 'http://x').pathname);
      let root = SITE_DIR;
      if (urlPath.startsWith('/__fixtures/')) {
        root = FIXTURE_DIR;
        urlPath = urlPath.slice('/__fixtures'.length);
      }
      let file = path.join(root, path.normalize(urlPath));
      if (!file.startsWith(root)) {
        res.writeHead(403).end();
        return;
      }
      if ((await stat(file).catch(() => null))?.isDirectory()) {
        file = path.join(file, 'index.html');
      }
      const body = await readFile(file);
      res.writeHead(200, {
        'content-type': TYPES[path.extname(file)] || 'application/octet-stream',
        'content-length': body.length,
      });
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  return { origin: `http://127.0.0.1:${port}`, close: () => new Promise((r) => server.close(r)) };
}

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
}

// The site server and the browser of one test file: started before its first
// test, closed after its last. The returned object is filled in by then.
export function useSite() {
  const site = { server: null, browser: null };
  before(async () => {
    site.server = await startServer();
    site.browser = await launchBrowser();
  });
  after(async () => {
    await site.browser?.close();
    await site.server?.close();
  });
  return site;
}

export async function launchBrowser() {
  return chromium.launch({
    executablePath: chromiumPath(),
    args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--no-first-run', '--disable-sync'],
  });
}

// Reads a field the way the shell does: the value's JSON text without its
// first and last character.
export function stripped(value) {
  return JSON.stringify(value).slice(1, -1);
}

/*
 * A mock shell for one browser page. window.ZunaShell.postMessage is defined
 * before the page's scripts (as the shell does) and relays each text here,
 * with the address of the page that posted it. `answers` turns on the shell's
 * replies: preloader start, game start, language, mute, save data, rewarded.
 */
export class MockShell {
  constructor(page, options = {}) {
    this.page = page;
    this.posted = [];          // { text, url }
    this.saves = new Map();    // key -> data text, as the shell stores it
    this.language = options.language ?? 'english';
    this.muted = options.muted ?? false;
    this.rewarded = 'rewarded' in options ? options.rewarded : true; // true, false or null (no answer)
    this.answers = options.answers ?? false;
    this.favourites = options.favourites ?? '';
    this.recent = options.recent ?? '';
    this.version = options.version ?? '1.05';
    this.calls = [];           // page calls this mock made
    this._waiters = [];
    this._flushes = 0;
    this.answered = Promise.resolve();
  }

  async install() {
    await this.page.exposeBinding('__zunaMockPost', (source, text) => this._receive(text, source.frame.url()));
    await this.page.addInitScript(() => {
      window.ZunaShell = { postMessage: (text) => { window.__zunaMockPost(String(text)); } };
    });
    return this;
  }

  texts() {
    return this.posted.map((p) => p.text);
  }

  actions() {
    return this.posted.map((p) => JSON.parse(p.text).action);
  }

  clear() {
    this.posted = [];
  }

  // Posts a marker through the same channel and waits for it: every message
  // the page posted before it has then arrived. The marker is not recorded.
  async flush() {
    const marker = `{"action":"__flush${++this._flushes}"}`;
    const seen = this.waitFor((m, p) => p.text === marker, 'flush marker');
    await this.page.evaluate((t) => window.ZunaShell.postMessage(t), marker);
    await seen;
    this.posted = this.posted.filter((p) => p.text !== marker);
  }

  // Waits until a posted message satisfies `pred` (given the parsed message).
  waitFor(pred, what = 'message') {
    const found = this.posted.find((p) => pred(JSON.parse(p.text), p));
    if (found) return Promise.resolve(JSON.parse(found.text));
    return new Promise((resolve, reject) => {
      const w = { pred, resolve };
      this._waiters.push(w);
      setTimeout(() => {
        const i = this._waiters.indexOf(w);
        if (i >= 0) {
          this._waiters.splice(i, 1);
          reject(new Error(`no ${what} posted; posted: ${this.texts().join('\n')}`));
        }
      }, 10000);
    });
  }

  waitForAction(action) {
    return this.waitFor((m) => m.action === action, `"${action}"`);
  }

  // One page call, evaluated in the page as the shell's evaluate-script does.
  async call(script) {
    this.calls.push(script);
    await this.page.evaluate(script);
  }

  _receive(text, url) {
    this.posted.push({ text, url });
    let msg;
    try { msg = JSON.parse(text); } catch { return; }
    for (const w of this._waiters.slice()) {
      if (w.pred(msg, { text, url })) {
        this._waiters.splice(this._waiters.indexOf(w), 1);
        w.resolve(msg);
      }
    }
    // Tests await `answered` to know the shell's replies so far have run.
    if (this.answers) this.answered = this.answered.then(() => this._answer(msg)).catch(() => {});
  }

  async _answer(msg) {
    switch (msg.action) {
      case 'init_homepage':
        await this.call(`unityToGameOnChangeLanguage( {lang: '${this.language}'})`);
        await this.call(`unityToGameOnListFavourites(${this.favourites})`);
        await this.call(`unityToGameOnListRecentlyPlayed(${this.recent})`);
        await this.call(`unityToGameOnAppVersionID(${this.version})`);
        break;
      case 'game_init':
        await this.call('unityToGameStartPreloader()');
        break;
      case 'game_ready':
        await this.call(`unityToGameSetLanguage('${this.language}')`);
        await this.call('unityToGameStartGame()');
        await this.call(this.muted ? 'unityToGameMute()' : 'unityToGameUnmute()');
        break;
      case 'set_save_data':
        this.saves.set(stripped(msg.key), JSON.stringify(msg.data));
        break;
      case 'get_save_data': {
        const data = this.saves.get(stripped(msg.key)) ?? 'false';
        await this.call(`unityToGameReceiveSaveData(${data},${stripped(msg.callback)})`);
        break;
      }
      case 'show_rewarded_ad':
        if (this.rewarded !== null) {
          await this.call(`unityToGameRewardedEnded(${this.rewarded},${stripped(msg.callback)})`);
        }
        break;
      default:
        break;
    }
  }
}

// A fresh page with a mock shell installed; `pageErrors` collects uncaught errors.
export async function openPage(browser, url, options = {}) {
  const context = await browser.newContext(options.viewport ? { viewport: options.viewport } : {});
  const page = await context.newPage();
  const pageErrors = [];
  page.on('pageerror', (e) => pageErrors.push(String(e)));
  let shell = null;
  if (options.shell !== false) {
    shell = await new MockShell(page, options).install();
  }
  if (url) await page.goto(url);
  return { context, page, shell, pageErrors };
}

// The page SDK in Chromium: the exact message of each call, page calls
// reaching their listeners, save round trips, interstitials and rewarded
// videos, the ES modules, and the fallback outside the shell.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useSite, openPage } from './harness.mjs';

const site = useSite();

const SDK_PAGE = '/__fixtures/sdk.html';
const sdkPage = (options = {}) => openPage(site.browser, `${site.server.origin}${SDK_PAGE}`, options);

// The SDK page with the page's clock stopped: its timers run only when the
// test advances it. (An installed clock runs at the real pace until paused.)
async function clockedPage(options = {}) {
  const r = await sdkPage(options);
  await r.page.clock.install();
  await r.page.clock.pauseAt(Date.now() + 3600 * 1000);
  return r;
}

test('each SDK call posts exactly its page message', async () => {
  const { page, shell, context } = await sdkPage();
  const cases = [
    ["ZunaSDK.gameInit('star-catcher', 'landscape')", '{"action":"game_init","params":{"orientation":"landscape","gamename":"star-catcher"}}'],
    ["ZunaSDK.gameInit('tower-stack')", '{"action":"game_init","params":{"orientation":"portrait","gamename":"tower-stack"}}'],
    ['ZunaSDK.progress(40)', '{"action":"update_preloader","progress":"40"}'],
    ['ZunaSDK.progress(42.6)', '{"action":"update_preloader","progress":"43"}'],
    ["ZunaSDK.progress('7')", '{"action":"update_preloader","progress":"7"}'],
    ['ZunaSDK.progress(-5)', '{"action":"update_preloader","progress":"0"}'],
    ['ZunaSDK.progress(250)', '{"action":"update_preloader","progress":"100"}'],
    ['ZunaSDK.ready()', '{"action":"game_ready"}'],
    ...['exit', 'help', 'restart', 'config', 'pause'].flatMap((b) => [
      [`ZunaSDK.showButton('${b}')`, `{"action":"show_${b}_but"}`],
      [`ZunaSDK.hideButton('${b}')`, `{"action":"hide_${b}_but"}`],
    ]),
    ["ZunaSDK.saveData('best', 12)", '{"action":"set_save_data","key":"best","data":12}'],
    ["ZunaSDK.saveData('name', 'say \"hi\", ok')", '{"action":"set_save_data","key":"name","data":"say \\"hi\\", ok"}'],
    ["ZunaSDK.saveData('state', {level: 3, seen: ['a', '}]'], none: null})",
      '{"action":"set_save_data","key":"state","data":{"level":3,"seen":["a","}]"],"none":null}}'],
    ["ZunaSDK.openLink('https://example.org/a?b=1&c=2')", '{"action":"openlink","link":"https://example.org/a?b=1&c=2"}'],
    ["ZunaSDK.openLink('/help/')", `{"action":"openlink","link":"${site.server.origin}/help/"}`],
    ['ZunaSDK.openMakerSite()', '{"action":"mellowforgelink"}'],
    ['ZunaSDK.startMatch(3)', '{"action":"start_match","level":"3"}'],
    ['ZunaSDK.endMatch(3)', '{"action":"end_match","level":"3"}'],
    ['ZunaSDK.restartMatch(3)', '{"action":"restart_match","level":"3"}'],
    ['ZunaSDK.startMatch()', '{"action":"start_match","level":"1"}'],
    ['ZunaSDK.sendScore(1500)', '{"action":"send_score","score":"1500"}'],
    ['ZunaSDK.startSession()', '{"action":"start_session"}'],
    ['ZunaSDK.endSession()', '{"action":"end_session"}'],
    ["ZunaSDK.trace('level 2 loaded')", '{"action":"trace","message":"level 2 loaded"}'],
    ["ZunaSDK.reportError('boom')", '{"action":"javascript_error","message":"boom"}'],
    ['ZunaSDK.homePreloading()', '{"action":"preloading_homepage"}'],
    ['ZunaSDK.homeReady()', '{"action":"init_homepage"}'],
    ["ZunaSDK.selectGame('tower-stack')", '{"action":"game_selected","game":"tower-stack"}'],
  ];
  for (const [call, expected] of cases) {
    shell.clear();
    const result = await page.evaluate(call);
    await shell.flush();
    assert.deepEqual(shell.texts(), [expected], call);
    assert.equal(result, true, `${call} reports that it posted`);
  }
  await context.close();
});

test('requests post a numeric callback that the page call can name unquoted', async () => {
  const { page, shell, context } = await sdkPage();
  await page.evaluate("void ZunaSDK.loadData('best'), void ZunaSDK.showRewarded()");
  await shell.flush();
  const [load, rewarded] = shell.texts().map((t) => JSON.parse(t));
  assert.deepEqual(Object.keys(load), ['action', 'key', 'callback']);
  assert.equal(load.action, 'get_save_data');
  assert.equal(load.key, 'best');
  assert.match(load.callback, /^[1-9][0-9]*$/);
  assert.deepEqual(Object.keys(rewarded), ['action', 'callback']);
  assert.match(rewarded.callback, /^[1-9][0-9]*$/);
  assert.notEqual(load.callback, rewarded.callback);
  await context.close();
});

test('calls with bad arguments post nothing', async () => {
  const { page, shell, context } = await sdkPage();
  const calls = [
    "ZunaSDK.showButton('menu')",
    "ZunaSDK.hideButton('')",
    "ZunaSDK.saveData('', 1)",
    "ZunaSDK.saveData('k')",
    "ZunaSDK.saveData('k', () => 1)",
    "ZunaSDK.progress('abc')",
    "ZunaSDK.gameInit('')",
    "ZunaSDK.gameInit('g', 'sideways')",
    "ZunaSDK.selectGame('')",
    "ZunaSDK.openLink('http://[nope')",
  ];
  for (const call of calls) {
    assert.equal(await page.evaluate(call), false, call);
  }
  assert.equal(await page.evaluate("ZunaSDK.loadData('').then((v) => v)"), null);
  await shell.flush();
  assert.deepEqual(shell.texts(), []);
  await context.close();
});

test('page calls reach the right listeners and update the state', async () => {
  const { page, shell, context } = await sdkPage();
  await page.evaluate(() => {
    window.heard = [];
    for (const name of ['preloaderstart', 'gamestart', 'language', 'mute', 'unmute', 'pause', 'resume',
      'click:exit', 'click:help', 'click:restart', 'click:config', 'click:pause',
      'favourites', 'recentlyplayed', 'appversion']) {
      ZunaSDK.on(name, (...args) => window.heard.push([name, args]));
    }
  });
  const cases = [
    ['unityToGameStartPreloader()', 'preloaderstart', []],
    ['unityToGameStartGame()', 'gamestart', []],
    ["unityToGameSetLanguage('italian')", 'language', ['italian'], { language: 'italian' }],
    ["unityToGameOnChangeLanguage( {lang: 'english'})", 'language', ['english'], { language: 'english' }],
    ['unityToGameMute()', 'mute', [], { muted: true }],
    ['unityToGameUnmute()', 'unmute', [], { muted: false }],
    ['unityToGamePause()', 'pause', [], { paused: true }],
    ['unityToGameResume()', 'resume', [], { paused: false }],
    ['unityToGameOnClickExit()', 'click:exit', []],
    ['unityToGameOnClickHelp()', 'click:help', []],
    ['unityToGameOnClickRestart()', 'click:restart', []],
    ['unityToGameOnClickConfig()', 'click:config', []],
    ['unityToGameOnClickPause()', 'click:pause', []],
    ['unityToGameOnListFavourites({"preferred":["star-catcher","comet-run"]})', 'favourites', [['star-catcher', 'comet-run']],
      { favourites: ['star-catcher', 'comet-run'] }],
    ['unityToGameOnListRecentlyPlayed({"recentlyplayed":["tower-stack"]})', 'recentlyplayed', [['tower-stack']],
      { recentlyPlayed: ['tower-stack'] }],
    ['unityToGameOnAppVersionID(1.05)', 'appversion', ['1.05'], { appVersion: '1.05' }],
    // Nothing stored: the shell sends empty parentheses.
    ['unityToGameOnListFavourites()', 'favourites', [[]], { favourites: [] }],
    ['unityToGameOnListRecentlyPlayed()', 'recentlyplayed', [[]], { recentlyPlayed: [] }],
    ['unityToGameOnAppVersionID()', 'appversion', [null], { appVersion: null }],
  ];
  for (const [call, event, args, state] of cases) {
    await page.evaluate(() => { window.heard = []; });
    await shell.call(call);
    assert.deepEqual(await page.evaluate(() => window.heard), [[event, args]], call);
    for (const [k, v] of Object.entries(state || {})) {
      assert.deepEqual(await page.evaluate((key) => ZunaSDK[key], k), v, `${call}: ZunaSDK.${k}`);
    }
  }
  await context.close();
});

test('a failing listener neither stops the others nor throws into the page call', async () => {
  const { page, shell, context } = await sdkPage();
  await page.evaluate(() => {
    window.order = [];
    ZunaSDK.on('gamestart', () => { window.order.push(1); throw new Error('broken listener'); });
    const second = () => window.order.push(2);
    ZunaSDK.on('gamestart', second);
    const off = ZunaSDK.on('gamestart', () => window.order.push(3));
    off();
  });
  await shell.call('unityToGameStartGame()'); // would reject if the call threw
  assert.deepEqual(await page.evaluate(() => window.order), [1, 2]);
  await context.close();
});

test('saves come back as the value saved: string, object and number', async () => {
  const { page, shell, context } = await sdkPage({ answers: true });
  const values = [
    ['text', 'a "quoted" text, with commas, ] and }'],
    ['object', { best: 12, names: ['x', 'y'], nested: { ok: true, tricky: '"},]' } }],
    ['number', 42],
    ['fraction', 3.25],
  ];
  for (const [key, value] of values) {
    const back = await page.evaluate(([k, v]) => {
      ZunaSDK.saveData(k, v);
      return ZunaSDK.loadData(k);
    }, [key, value]);
    assert.deepEqual(back, value, key);
  }
  // The shell keeps a string's JSON text, quotes included.
  assert.equal(shell.saves.get('text'), JSON.stringify(values[0][1]));
  assert.equal(await page.evaluate("ZunaSDK.loadData('never-saved')"), null);
  await context.close();
});

test('answers are matched to their own request, in any order', async () => {
  const { page, shell, context } = await sdkPage();
  await page.evaluate(() => {
    window.got = {};
    ZunaSDK.loadData('a').then((v) => { window.got.a = v; });
    ZunaSDK.loadData('b').then((v) => { window.got.b = v; });
  });
  await shell.flush();
  const [a, b] = shell.texts().map((t) => JSON.parse(t));
  await shell.call(`unityToGameReceiveSaveData({"k":"b"},${b.callback})`);
  await shell.call(`unityToGameReceiveSaveData("for a",${a.callback})`);
  // A repeated or unknown callback changes nothing.
  await shell.call(`unityToGameReceiveSaveData(99,${a.callback})`);
  await shell.call('unityToGameReceiveSaveData(1,12345)');
  assert.deepEqual(await page.evaluate(() => window.got), { a: 'for a', b: { k: 'b' } });
  await context.close();
});

test('rewarded videos resolve to whether the reward was earned', async () => {
  for (const earned of [true, false]) {
    const { page, context } = await sdkPage({ answers: true, rewarded: earned });
    assert.equal(await page.evaluate('ZunaSDK.showRewarded()'), earned);
    await context.close();
  }
});

test('a reward that comes after a timeout or a cancel still reaches the game, once', async () => {
  const { page, shell, context } = await clockedPage({ answers: true, rewarded: null });
  await page.evaluate(() => {
    window.got = { results: [], late: 0 };
    ZunaSDK.on('latereward', () => { window.got.late += 1; });
    ZunaSDK.showRewarded({ timeout: 45000 }).then((r) => window.got.results.push(r));
  });
  await shell.flush();
  await page.clock.runFor(44999);
  assert.deepEqual(await page.evaluate(() => window.got), { results: [], late: 0 });
  await page.clock.runFor(1);
  assert.deepEqual(await page.evaluate(() => window.got), { results: [false], late: 0 });

  // The video was still playing: its reward arrives as the event, once.
  const timedOut = JSON.parse(shell.texts()[0]).callback;
  await shell.call(`unityToGameRewardedEnded(true,${timedOut})`);
  await shell.call(`unityToGameRewardedEnded(true,${timedOut})`);
  assert.deepEqual(await page.evaluate(() => window.got), { results: [false], late: 1 });

  // Cancelled: a late reward arrives too; a late refusal is no event.
  shell.clear();
  await page.evaluate(() => {
    ZunaSDK.showRewarded().then((r) => window.got.results.push(r));
    ZunaSDK.showRewarded().then((r) => window.got.results.push(r));
  });
  await shell.flush();
  await page.evaluate(() => ZunaSDK.cancelRewarded());
  const [refused, earned] = shell.texts().map((t) => JSON.parse(t).callback);
  await shell.call(`unityToGameRewardedEnded(false,${refused})`);
  await shell.call(`unityToGameRewardedEnded(true,${earned})`);
  assert.deepEqual(await page.evaluate(() => window.got), { results: [false, false, false], late: 2 });

  // An answer in time is the promise's, never the event's.
  shell.clear();
  const inTime = page.evaluate(() => ZunaSDK.showRewarded({ timeout: 45000 }));
  await shell.flush();
  await shell.call(`unityToGameRewardedEnded(true,${JSON.parse(shell.texts()[0]).callback})`);
  assert.equal(await inTime, true);
  assert.equal(await page.evaluate(() => window.got.late), 2);
  await context.close();
});

test('an interstitial resolves when the focus comes back, or false when no pause follows the request', async () => {
  const { page, shell, context } = await clockedPage();
  const outcome = () => page.evaluate(() => window.outcome);
  const ask = () => page.evaluate(() => {
    window.outcome = 'pending';
    ZunaSDK.showInterstitial().then((shown) => { window.outcome = shown; });
  });

  // Shown: the advert takes the focus a few frames after the request, and
  // the promise waits for it to give the focus back.
  await ask();
  await shell.flush();
  assert.deepEqual(shell.texts(), ['{"action":"show_interlevel_ad"}']);
  await page.clock.runFor(100);
  await shell.call('unityToGamePause()');
  await page.clock.runFor(60000);
  assert.equal(await outcome(), 'pending');
  await shell.call('unityToGameResume()');
  assert.equal(await outcome(), true);

  // None shown: the shell says nothing, and the promise gives up after a second.
  await ask();
  await page.clock.runFor(999);
  assert.equal(await outcome(), 'pending');
  await page.clock.runFor(1);
  assert.equal(await outcome(), false);
  // A pause that comes later is only a pause; its resume settles nothing.
  await page.evaluate(() => { window.heard = []; ZunaSDK.on('resume', () => window.heard.push('resume')); });
  await shell.call('unityToGamePause()');
  await shell.call('unityToGameResume()');
  assert.deepEqual(await page.evaluate(() => [window.outcome, window.heard]), [false, ['resume']]);

  // Two requests in a row close together.
  const both = page.evaluate(() => Promise.all([ZunaSDK.showInterstitial(), ZunaSDK.showInterstitial()]));
  await shell.call('unityToGamePause()');
  await shell.call('unityToGameResume()');
  assert.deepEqual(await both, [true, true]);
  await context.close();

  const bare = await sdkPage({ shell: false });
  assert.equal(await bare.page.evaluate(() => ZunaSDK.showInterstitial()), false);
  await bare.context.close();
});

test('once listeners run a single time and can be removed first', async () => {
  const { page, shell, context } = await sdkPage();
  const warnings = [];
  page.on('console', (m) => { if (m.type() === 'warning') warnings.push(m.text()); });
  await page.evaluate(() => {
    window.heard = [];
    ZunaSDK.once('language', (lang) => window.heard.push(`once:${lang}`));
    ZunaSDK.on('language', (lang) => window.heard.push(`on:${lang}`));
    const never = () => window.heard.push('never');
    ZunaSDK.once('mute', never);
    ZunaSDK.off('mute', never);        // off finds a once listener by the function given
    ZunaSDK.once('unmute', () => window.heard.push('never'))();  // or its remover does
    ZunaSDK.once('gamestart', () => { window.heard.push('throws'); throw new Error('broken once'); });
    ZunaSDK.once('gamestrat', () => window.heard.push('never'));
  });
  for (const call of ["unityToGameSetLanguage('italian')", "unityToGameSetLanguage('english')",
    'unityToGameMute()', 'unityToGameUnmute()', 'unityToGameStartGame()', 'unityToGameStartGame()']) {
    await shell.call(call);
  }
  assert.deepEqual(await page.evaluate(() => window.heard), ['once:italian', 'on:italian', 'on:english', 'throws']);
  assert.ok(warnings.some((w) => w.includes('unknown event "gamestrat"')), warnings.join('\n'));
  await context.close();
});

test('the ES modules alone make the SDK, its page calls and the services', async () => {
  const { page, shell, context, pageErrors } = await openPage(site.browser, `${site.server.origin}/__fixtures/sdk-module.html`);
  await page.waitForFunction(() => window.imported);
  assert.deepEqual(await page.evaluate(() => ({
    same: window.imported.sdk === window.ZunaSDK && window.imported.services === window.ZunaSDK,
    signIn: typeof ZunaSDK.signIn,
  })), { same: true, signIn: 'function' });
  await page.evaluate(() => {
    window.starts = 0;
    window.imported.sdk.once('preloaderstart', () => { window.starts += 1; });
    window.imported.sdk.gameInit('module-game');
  });
  await shell.call('unityToGameStartPreloader()');
  await shell.flush();
  assert.deepEqual(shell.actions(), ['game_init']);
  assert.equal(await page.evaluate(() => window.starts), 1);
  assert.deepEqual(pageErrors, []);
  await context.close();
});

test('a callback naming a page function reaches that function', async () => {
  const { page, shell, context } = await sdkPage();
  await page.evaluate(() => { window.myDone = (v) => { window.result = v; }; });
  await shell.call('unityToGameRewardedEnded(true,myDone)');
  assert.equal(await page.evaluate(() => window.result), true);
  await shell.call('unityToGameReceiveSaveData(false,myDone)');
  assert.equal(await page.evaluate(() => window.result), null);
  await context.close();
});

test('outside the shell it logs, plays the shell part and saves locally', async () => {
  const { page, context } = await sdkPage({ shell: false });
  const logged = [];
  page.on('console', (m) => logged.push(m.text()));
  const events = await page.evaluate(async () => {
    const seen = [];
    for (const name of ['preloaderstart', 'language', 'gamestart', 'unmute']) {
      ZunaSDK.on(name, (...a) => seen.push([name, ...a]));
    }
    const posted = [ZunaSDK.gameInit('star-catcher'), ZunaSDK.ready()];
    await new Promise((r) => setTimeout(r, 0));
    return { seen, posted, inShell: ZunaSDK.inShell() };
  });
  assert.deepEqual(events, {
    seen: [['preloaderstart'], ['language', 'english'], ['gamestart'], ['unmute']],
    posted: [false, false],
    inShell: false,
  });
  assert.ok(logged.some((t) => t.includes('no shell') && t.includes('"game_init"')), logged.join('\n'));

  assert.equal(await page.evaluate('ZunaSDK.showRewarded()'), false);
  const back = await page.evaluate(async () => {
    ZunaSDK.saveData('star-catcher', { best: 9 });
    return [await ZunaSDK.loadData('star-catcher'), await ZunaSDK.loadData('nothing')];
  });
  assert.deepEqual(back, [{ best: 9 }, null]);
  await page.reload();
  assert.deepEqual(await page.evaluate("ZunaSDK.loadData('star-catcher')"), { best: 9 });
  await context.close();
});

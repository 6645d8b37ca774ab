// The sample games against the mock shell: start-up with progress, the best
// score loaded and saved, buttons, pause and mute, the rewarded continue and
// the interstitial between rounds.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useSite, openPage } from './harness.mjs';

const site = useSite();

const GAMES = [
  { name: 'star-catcher', orientation: 'portrait' },
  { name: 'tower-stack', orientation: 'portrait' },
  { name: 'comet-run', orientation: 'landscape' },
];

async function openGame(name, orientation, options = {}) {
  const viewport = orientation === 'landscape' ? { width: 860, height: 412 } : { width: 412, height: 860 };
  const r = await openPage(site.browser, null, { answers: true, viewport, ...options });
  if (options.best !== undefined) r.shell.saves.set(name, JSON.stringify({ best: options.best }));
  await r.page.goto(`${site.server.origin}/apps/zuna-games/games/${name}/`);
  await state(r.page, 'title');
  return r;
}

const state = (page, s) => page.waitForFunction((want) => window.sampleGame && window.sampleGame.state === want, s);

// Messages posted since `from`, after everything the page posted has arrived.
async function since(shell, from) {
  await shell.flush();
  return shell.texts().slice(from);
}

for (const { name, orientation } of GAMES) {
  test(`${name}: start-up, a round, a rewarded continue and the next round`, async () => {
    const { page, shell, context, pageErrors } = await openGame(name, orientation, { best: 42 });
    await shell.flush();
    const msgs = shell.texts().map((t) => JSON.parse(t));
    const actions = msgs.map((m) => m.action);

    assert.deepEqual(msgs[0], { action: 'game_init', params: { orientation, gamename: name } });
    const ready = actions.indexOf('game_ready');
    const progress = msgs.filter((m) => m.action === 'update_preloader').map((m) => m.progress);
    assert.ok(progress.length >= 2, `progress reported: ${progress}`);
    assert.ok(progress.every((p) => /^\d+$/.test(p)), `progress as decimal strings: ${progress}`);
    assert.ok(progress.every((p, i) => i === 0 || Number(p) > Number(progress[i - 1])), `progress grows: ${progress}`);
    assert.equal(progress.at(-1), '100');
    assert.ok(actions.lastIndexOf('update_preloader') < ready);
    assert.deepEqual(msgs.find((m) => m.action === 'get_save_data').key, name);
    assert.deepEqual(actions.slice(ready + 1), ['start_session', 'show_help_but', 'show_restart_but']);
    assert.match(await page.textContent('.kit-best'), /42/);

    await shell.call('unityToGameMute()');
    assert.equal(await page.evaluate(() => sampleGame.sound.muted), true);
    await shell.call('unityToGameUnmute()');
    assert.equal(await page.evaluate(() => sampleGame.sound.muted), false);

    let mark = shell.posted.length;
    await page.click('[data-kit=play]');
    await shell.call('unityToGamePause()'); // the app lost focus
    assert.equal(await page.evaluate(() => sampleGame.state), 'paused');
    assert.equal(await page.evaluate(() => sampleGame.sound.suspended), true);
    assert.deepEqual(await since(shell, mark), ['{"action":"start_match","level":"1"}', '{"action":"show_pause_but"}']);
    await shell.call('unityToGameResume()');
    assert.equal(await page.evaluate(() => sampleGame.state), 'playing');
    await shell.call('unityToGameOnClickPause()');
    assert.equal(await page.evaluate(() => sampleGame.state), 'paused');
    await shell.call('unityToGameOnClickPause()');
    assert.equal(await page.evaluate(() => sampleGame.state), 'playing');

    mark = shell.posted.length;
    await page.evaluate(() => sampleGame.gameOver(50));
    assert.deepEqual(await since(shell, mark), [
      '{"action":"end_match","level":"1"}',
      '{"action":"send_score","score":"50"}',
      '{"action":"hide_pause_but"}',
      `{"action":"set_save_data","key":"${name}","data":{"best":50}}`,
    ]);
    assert.equal(shell.saves.get(name), '{"best":50}');

    mark = shell.posted.length;
    await page.click('[data-kit=continue]');
    await state(page, 'playing');
    const rewarded = (await since(shell, mark)).map((t) => JSON.parse(t).action);
    assert.deepEqual(rewarded, ['show_rewarded_ad', 'show_pause_but']);

    // A lower score is not saved, and the continue is offered once a round.
    mark = shell.posted.length;
    await page.evaluate(() => sampleGame.gameOver(10));
    assert.equal(await page.isVisible('[data-kit=continue]'), false);
    await page.click('[data-kit=play]');
    await shell.call('unityToGamePause()');
    assert.deepEqual((await since(shell, mark)).map((t) => JSON.parse(t).action), [
      'end_match', 'send_score', 'hide_pause_but', 'show_interlevel_ad', 'start_match', 'show_pause_but',
    ]);
    assert.equal(JSON.parse(shell.texts().at(-2)).level, '2');
    assert.deepEqual(pageErrors, []);
    await context.close();
  });
}

test('a refused reward keeps the round over; restart and help buttons work', async () => {
  const { page, shell, context } = await openGame('tower-stack', 'portrait', { rewarded: false, language: 'italian' });
  assert.match(await page.textContent('.kit-overlay h1'), /Torre di Blocchi/);
  await page.click('[data-kit=play]');
  await shell.call('unityToGameOnClickHelp()');
  assert.equal(await page.evaluate(() => sampleGame.state), 'help');
  await page.click('[data-kit=closehelp]');
  assert.equal(await page.evaluate(() => sampleGame.state), 'paused');

  await page.evaluate(() => sampleGame.gameOver(3));
  await page.click('[data-kit=continue]');
  await page.waitForFunction(() => sampleGame.state === 'over' && sampleGame.continued);
  assert.match(await page.textContent('.kit-overlay'), /Niente premio/);

  const mark = shell.posted.length;
  await shell.call('unityToGameOnClickRestart()');
  assert.equal(await page.evaluate(() => sampleGame.state), 'playing');
  assert.deepEqual((await since(shell, mark)).slice(0, 1), ['{"action":"restart_match","level":"1"}']);
  await context.close();
});

test('comet-run posts game_ready once its scene is made and drawn, not while the stage is empty', async () => {
  const { page, shell, context, pageErrors } = await openPage(site.browser, null, {
    answers: true, viewport: { width: 860, height: 412 },
  });
  // Records the framework's game as it is made, and what it has done when game_ready goes out.
  await page.addInitScript(() => {
    const games = [];
    let framework;
    Object.defineProperty(window, 'Phaser', {
      configurable: true,
      get: () => framework,
      set: (value) => {
        framework = value;
        const Game = value.Game;
        value.Game = class extends Game {
          constructor(config) {
            super(config);
            games.push(this);
          }
        };
      },
    });
    const post = window.ZunaShell.postMessage;
    window.ZunaShell.postMessage = (text) => {
      if (JSON.parse(text).action === 'game_ready' && !window.atReady) {
        const game = games[0];
        window.atReady = game ? { frames: game.loop.frame, scene: game.scene.isActive('run') } : null;
      }
      post(text);
    };
  });
  await page.goto(`${site.server.origin}/apps/zuna-games/games/comet-run/`);
  await state(page, 'title');
  const atReady = await page.evaluate(() => window.atReady);
  assert.equal(atReady.scene, true, 'the scene is made');
  assert.ok(atReady.frames >= 1, `frames drawn before game_ready: ${atReady.frames}`);
  assert.equal(shell.actions().filter((a) => a === 'game_ready').length, 1);
  assert.deepEqual(pageErrors, []);
  await context.close();
});

test('comet-run in a hidden page, which gets no animation frames, is ready once its scene is made', async () => {
  const { page, context, pageErrors } = await openPage(site.browser, null, {
    answers: true, viewport: { width: 860, height: 412 },
  });
  await page.addInitScript(() => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    window.requestAnimationFrame = () => 0;
  });
  await page.goto(`${site.server.origin}/apps/zuna-games/games/comet-run/`);
  // Polled on a timer: the page's animation frames never come.
  await page.waitForFunction(() => window.sampleGame && window.sampleGame.state === 'title', null, { polling: 50 });
  assert.deepEqual(pageErrors, []);
  await context.close();
});

test('a landscape game shows its buttons once the screen has turned, not in the portrait bar before it', async () => {
  // The shell turns the screen at game_ready: the page is still portrait-shaped then.
  const { page, shell, context, pageErrors } = await openGame('comet-run', 'portrait');
  await shell.flush();
  const actions = shell.actions();
  assert.ok(actions.includes('start_session'), `started: ${actions}`);
  assert.ok(!actions.includes('show_help_but') && !actions.includes('show_restart_but'), `before the turn: ${actions}`);
  await page.setViewportSize({ width: 860, height: 412 });
  await page.waitForFunction(() => innerWidth > innerHeight);
  await shell.flush();
  assert.deepEqual(shell.actions().slice(actions.length), ['show_help_but', 'show_restart_but']);
  assert.deepEqual(pageErrors, []);
  await context.close();
});

// The home page against the mock shell: init_homepage, the rows that the
// shell fills, the language, the version, and picking a game.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useSite, openPage } from './harness.mjs';

const site = useSite();

const HOME = '/apps/zuna-games/';
const home = (options = {}) => openPage(site.browser, site.server.origin + HOME, { answers: true, ...options });

const rowKeys = (page, row) => page.$$eval(`[data-row="${row}"] [data-game]`, (els) => els.map((e) => e.dataset.game));
const shelfEmpty = (page, id) => page.$eval(`#${id}`, (el) => el.classList.contains('is-empty')
  && getComputedStyle(el.querySelector('.empty')).display !== 'none');

test('the home page posts init_homepage once it is up, and nothing else', async () => {
  const { page, shell, context, pageErrors } = await home({ answers: false });
  await shell.waitForAction('init_homepage');
  await page.waitForLoadState('load');
  await shell.flush();
  assert.deepEqual(shell.texts(), ['{"action":"init_homepage"}']);
  // Every card of the catalogue is there before the shell answers.
  assert.deepEqual(await rowKeys(page, 'catalogue'), ['star-catcher', 'tower-stack', 'comet-run', 'native-quiet-orbit']);
  assert.deepEqual(pageErrors, []);
  await context.close();
});

test('the rows show the stored favourites and recently played games', async () => {
  const { page, shell, context } = await home({
    favourites: '{"preferred":["comet-run","star-catcher"]}',
    // A game the catalogue no longer has is left out.
    recent: '{"recentlyplayed":["tower-stack","retired-game","comet-run"]}',
  });
  await page.waitForFunction(() => ZunaSDK.appVersion !== null);
  assert.deepEqual(await rowKeys(page, 'favourites'), ['comet-run', 'star-catcher']);
  assert.deepEqual(await rowKeys(page, 'recentlyplayed'), ['tower-stack', 'comet-run']);
  assert.equal(await shelfEmpty(page, 'favourites'), false);
  assert.equal(await page.textContent('#version'), 'Version 1.05');

  // The lists change when the shell sends them again (after a favourite is removed).
  await shell.call('unityToGameOnListFavourites({"preferred":["star-catcher"]})');
  assert.deepEqual(await rowKeys(page, 'favourites'), ['star-catcher']);
  await context.close();
});

test('empty parentheses leave both rows empty with a hint, and no version', async () => {
  const { page, shell, context } = await home({ favourites: '', recent: '', version: '' });
  await shell.waitForAction('init_homepage');
  await shell.answered;
  assert.deepEqual(shell.calls, [
    "unityToGameOnChangeLanguage( {lang: 'english'})",
    'unityToGameOnListFavourites()',
    'unityToGameOnListRecentlyPlayed()',
    'unityToGameOnAppVersionID()',
  ]);
  assert.deepEqual(await rowKeys(page, 'favourites'), []);
  assert.equal(await shelfEmpty(page, 'favourites'), true);
  assert.equal(await shelfEmpty(page, 'recent'), true);
  assert.equal(await page.isVisible('#version'), false);
  await context.close();
});

test('the texts follow the language the shell sends', async () => {
  const { page, shell, context } = await home({ language: 'italian', favourites: '{"preferred":["tower-stack"]}' });
  await page.waitForFunction(() => document.documentElement.lang === 'it');
  assert.equal(await page.textContent('#fav-title'), 'I tuoi preferiti');
  assert.equal(await page.textContent('#all-title'), 'Tutti i giochi');
  assert.equal(await page.textContent('[data-row="catalogue"] [data-game="star-catcher"] .title'), 'Acchiappa\u00ADstelle');
  await page.waitForFunction(() => document.querySelector('[data-row="favourites"] [data-game]'));
  assert.equal(await page.textContent('[data-row="favourites"] .title'), 'Torre di Blocchi');
  assert.equal(await page.textContent('#version'), 'Versione 1.05');

  await shell.call("unityToGameOnChangeLanguage( {lang: 'english'})");
  assert.equal(await page.getAttribute('html', 'lang'), 'en');
  assert.equal(await page.textContent('#fav-title'), 'Your favourites');
  assert.equal(await page.textContent('[data-row="favourites"] .title'), 'Tower Stack');
  // A language the page does not have leaves it as it is.
  await shell.call("unityToGameOnChangeLanguage( {lang: 'klingon'})");
  assert.equal(await page.textContent('#fav-title'), 'Your favourites');
  await context.close();
});

test('picking a web game posts game_selected, then the page loads the game', async () => {
  const { page, shell, context } = await home();
  await shell.waitForAction('init_homepage');
  await shell.answered;
  await Promise.all([
    page.waitForURL(`${site.server.origin}${HOME}games/star-catcher/`),
    page.click('[data-row="catalogue"] [data-game="star-catcher"]'),
  ]);
  await shell.waitForAction('game_init');
  const selected = shell.posted.findIndex((p) => p.text === '{"action":"game_selected","game":"star-catcher"}');
  const init = shell.posted.findIndex((p) => JSON.parse(p.text).action === 'game_init');
  assert.ok(selected >= 0, shell.texts().join('\n'));
  assert.equal(shell.posted[selected].url, site.server.origin + HOME);
  assert.ok(init > selected);
  assert.equal(shell.posted[init].url, `${site.server.origin}${HOME}games/star-catcher/`);
  await context.close();
});

test('picking a native game only posts game_selected: the shell starts the app', async () => {
  const { page, shell, context } = await home();
  await shell.waitForAction('init_homepage');
  await shell.answered;
  let navigations = 0;
  page.on('framenavigated', (f) => { if (f === page.mainFrame()) navigations += 1; });
  await page.click('[data-row="catalogue"] [data-game="native-quiet-orbit"]');
  await page.click('#maker');
  await shell.flush();
  assert.deepEqual(shell.texts().slice(1), [
    '{"action":"game_selected","game":"native-quiet-orbit"}',
    '{"action":"mellowforgelink"}',
  ]);
  assert.equal(navigations, 0);
  assert.equal(page.url(), site.server.origin + HOME);
  await context.close();
});

test('the cards are touch-sized and the page loads nothing from elsewhere', async () => {
  const { page, shell, context } = await openPage(site.browser, null, { answers: true, viewport: { width: 360, height: 740 } });
  const foreign = [];
  page.on('request', (req) => { if (!req.url().startsWith(site.server.origin)) foreign.push(req.url()); });
  await page.goto(site.server.origin + HOME);
  await shell.waitForAction('init_homepage');
  await shell.answered; // the answers re-render the page
  await page.waitForLoadState('load');
  const sizes = await page.$$eval('[data-game], #maker', (els) => els.map((e) => {
    const r = e.getBoundingClientRect();
    return [e.dataset.game || e.id, e.parentElement.dataset.row, r.width, r.height];
  }));
  for (const [what, row, w, h] of sizes) {
    assert.ok(w >= 48 && h >= 48, `touch target ${what} in ${row}: ${w}x${h}`);
  }
  const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
  assert.ok(overflow <= 0, `page is ${overflow}px wider than a phone screen`);
  assert.deepEqual(foreign, []);
  await context.close();
});

test('a long title stays within its card on a phone screen', async () => {
  const { page, shell, context } = await openPage(site.browser, null, {
    answers: true,
    viewport: { width: 360, height: 740 },
    language: 'italian',
    favourites: '{"preferred":["star-catcher"]}',
    recent: '{"recentlyplayed":["star-catcher","tower-stack"]}',
  });
  await page.goto(site.server.origin + HOME);
  await shell.waitForAction('init_homepage');
  await shell.answered;
  await page.waitForFunction(() => document.querySelector('[data-row="recentlyplayed"] [data-game]'));
  // How far each title's text runs past the content box of its line (inside the card's padding).
  const titles = await page.$$eval('.card .title', (els) => els.map((e) => {
    const box = e.getBoundingClientRect();
    const range = document.createRange();
    range.selectNodeContents(e);
    const text = range.getBoundingClientRect();
    const past = text.right - (box.right - parseFloat(getComputedStyle(e).paddingRight));
    return [e.textContent, e.closest('[data-row]').dataset.row, past];
  }));
  assert.ok(titles.some(([text, row]) => text === 'Acchiappa\u00ADstelle' && row === 'recentlyplayed'), JSON.stringify(titles));
  for (const [text, row, past] of titles) assert.ok(past <= 0.5, `"${text}" in ${row} runs ${past}px past its card`);
  await context.close();
});

// The page SDK's online services extension in Chromium: the exact messages,
// the promises answered by the shell's page calls, and the fallback outside
// the shell.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useSite, openPage, stripped } from './harness.mjs';

const site = useSite();

const servicesPage = (options = {}) => openPage(site.browser, `${site.server.origin}/__fixtures/services.html`, options);

test('each services call posts exactly its page message', async () => {
  const { page, shell, context, pageErrors } = await servicesPage();
  const cases = [
    ["ZunaSDK.checkAchievement('CgkIq7LmR2vTEAIQCQ', [false, false, false, 0, 599999.9])",
      '{"action":"services_check_achievements","id":"CgkIq7LmR2vTEAIQCQ","params":"false,false,false,0,599999.9"}'],
    ["ZunaSDK.checkAchievement('CgkIq7LmR2vTEAIQCQ', [true, false, false, -1, 600000])",
      '{"action":"services_check_achievements","id":"CgkIq7LmR2vTEAIQCQ","params":"true,false,false,-1,600000"}'],
    ["ZunaSDK.checkAchievement('CgkIq7LmR2vTEAIQBA')", '{"action":"services_check_achievements","id":"CgkIq7LmR2vTEAIQBA"}'],
    ["ZunaSDK.checkAchievement('CgkIq7LmR2vTEAIQCA', [])", '{"action":"services_check_achievements","id":"CgkIq7LmR2vTEAIQCA"}'],
    ['ZunaSDK.showAchievements()', '{"action":"services_show_achievements"}'],
    ['ZunaSDK.facebookLogout()', '{"action":"facebook_logout"}'],
    ['ZunaSDK.facebookInvite()', '{"action":"facebook_invite"}'],
  ];
  for (const [call, expected] of cases) {
    shell.clear();
    const result = await page.evaluate(call);
    await shell.flush();
    assert.deepEqual(shell.texts(), [expected], call);
    assert.equal(result, true, `${call} reports that it posted`);
  }
  // Values the shell could not read are refused before anything is posted.
  for (const call of ["ZunaSDK.checkAchievement('', [])", "ZunaSDK.checkAchievement('x', ['0,1'])",
    "ZunaSDK.checkAchievement('x', [NaN])", "ZunaSDK.checkAchievement('x', 'false')"]) {
    shell.clear();
    assert.equal(await page.evaluate(call), false, call);
    await shell.flush();
    assert.deepEqual(shell.texts(), [], call);
  }
  assert.deepEqual(pageErrors, []);
  await context.close();
});

test('sign-in, login and share resolve with the answer that names their callback', async () => {
  const { page, shell, context } = await servicesPage();
  await page.evaluate(`
    window.__results = {};
    ZunaSDK.signIn().then((r) => { __results.signIn = r; });
    ZunaSDK.facebookLogin().then((r) => { __results.login = r; });
    ZunaSDK.facebookShare(1200.5).then((r) => { __results.share = r; });
    true; // not the last promise: evaluate would wait for it
  `);
  await shell.flush();
  const [signIn, login, share] = shell.texts().map((t) => JSON.parse(t));
  assert.deepEqual(Object.keys(signIn), ['action', 'callback']);
  assert.equal(signIn.action, 'services_signin');
  assert.equal(login.action, 'facebook_login');
  assert.deepEqual(Object.keys(share), ['action', 'score', 'callback']);
  assert.equal(share.action, 'facebook_share');
  assert.equal(share.score, '1200.5');
  for (const m of [signIn, login, share]) assert.match(m.callback, /^[1-9][0-9]*$/);

  // Answered out of order, each by its own callback number; a stray answer is ignored.
  await shell.call(`unityToGameOnFacebookShare(false,${stripped(share.callback)})`);
  await shell.call(`unityToGameOnSignIn(true,${stripped(signIn.callback)})`);
  await shell.call(`unityToGameOnFacebookLogin(true,${stripped(login.callback)})`);
  await shell.call('unityToGameOnFacebookLogin(false,12)');
  await page.waitForFunction(() => Object.keys(window.__results).length === 3);
  assert.deepEqual(await page.evaluate(() => window.__results), { signIn: true, login: true, share: false });
  await context.close();
});

test('a request can give up after a timeout; outside the shell requests resolve false', async () => {
  const { page, shell, context } = await servicesPage();
  assert.equal(await page.evaluate(() => ZunaSDK.signIn({ timeout: 50 })), false);
  await shell.flush();
  assert.deepEqual(shell.actions(), ['services_signin']);
  await context.close();

  const bare = await servicesPage({ shell: false });
  assert.deepEqual(
    await bare.page.evaluate(async () => [await ZunaSDK.signIn(), await ZunaSDK.facebookLogin(), await ZunaSDK.facebookShare(3)]),
    [false, false, false]);
  assert.deepEqual(bare.pageErrors, []);
  await bare.context.close();
});

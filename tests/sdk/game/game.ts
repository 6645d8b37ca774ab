// A small game written against the package as a web team's bundler sees it:
// the ES module and the services extension, strict TypeScript. It must
// type-check as it stands; each @ts-expect-error line is a misuse that the
// declarations must refuse.
import ZunaSDK from 'zuna-sdk';
import 'zuna-sdk/services';
import type { ZunaLanguage, ZunaButton } from 'zuna-sdk';

interface Save {
  best: number;
  level: number;
}

let best = 0;
let level = 1;
let language: ZunaLanguage = ZunaSDK.language;

async function load(report: (fraction: number) => void): Promise<void> {
  report(0.5);
}

ZunaSDK.once('preloaderstart', async () => {
  ZunaSDK.progress(0);
  await load((fraction) => ZunaSDK.progress(fraction * 100));
  const saved = await ZunaSDK.loadData<Save>('typed-game');
  best = saved ? saved.best : 0;
  level = saved?.level ?? 1;
  ZunaSDK.progress(100);
  ZunaSDK.ready();
});

const stopListening: () => void = ZunaSDK.on('gamestart', () => {
  const buttons: ZunaButton[] = ['pause', 'restart'];
  buttons.forEach((b) => ZunaSDK.showButton(b));
});
stopListening();

ZunaSDK.on('language', (lang) => { language = lang; });
ZunaSDK.on('favourites', (keys) => keys.map((k) => k.toUpperCase()));
ZunaSDK.on('appversion', (version) => (version === null ? 'none' : version.trim()));
ZunaSDK.on('post', (text) => text.length);
ZunaSDK.on('latereward', () => continueRound());
const onPause = (): void => {};
ZunaSDK.on('pause', onPause);
ZunaSDK.off('pause', onPause);

function continueRound(): void {
  level += 1;
}

async function roundOver(score: number): Promise<void> {
  ZunaSDK.endMatch(level);
  ZunaSDK.sendScore(score);
  if (score > best) {
    best = score;
    const save: Save = { best, level };
    ZunaSDK.saveData('typed-game', save);
  }
  if (await ZunaSDK.showRewarded()) continueRound();
  const shown: boolean = await ZunaSDK.showInterstitial();
  ZunaSDK.trace(`interstitial ${shown ? 'shown' : 'not shown'} in ${language}`);
  ZunaSDK.startMatch(level);
}

async function services(): Promise<void> {
  if (await ZunaSDK.signIn({ timeout: 60000 })) ZunaSDK.checkAchievement('welcome-id');
  ZunaSDK.checkAchievement('fast-id', [false, false, false, 0, 599999.9]);
  if (await ZunaSDK.facebookLogin()) await ZunaSDK.facebookShare(best);
}

// Misuses the declarations must catch.
// @ts-expect-error: no such event
ZunaSDK.on('gamestarted', () => {});
// @ts-expect-error: the language listener gets a string
ZunaSDK.on('language', (lang: number) => lang);
// @ts-expect-error: no such button
ZunaSDK.showButton('menu');
// @ts-expect-error: the orientation is portrait or landscape
ZunaSDK.gameInit('typed-game', 'sideways');
// @ts-expect-error: showInterstitial is a promise, not a boolean
const posted: boolean = ZunaSDK.showInterstitial();
// @ts-expect-error: achievement values are booleans and numbers
ZunaSDK.checkAchievement('fast-id', ['no']);

void roundOver;
void services;
void posted;
ZunaSDK.reportErrors();
ZunaSDK.gameInit('typed-game', 'landscape');

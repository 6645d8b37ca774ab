// A page that includes the classic script with a <script> tag and reaches
// the SDK as a global.
/// <reference types="zuna-sdk" />

window.ZunaSDK.on('favourites', (keys: string[]) => keys.length);
ZunaSDK.homeReady();
const native: boolean = ZunaSDK.isNativeGame('native-quiet-orbit');
if (!native) ZunaSDK.selectGame('star-catcher');
// @ts-expect-error: no such call
ZunaSDK.selectGames('star-catcher');

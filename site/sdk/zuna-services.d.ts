/**
 * Types of the SDK's online services extension (zuna-services.js after
 * zuna-sdk.js, or the module 'zuna-sdk/services'): Play Games sign-in and
 * achievements, Facebook login, share and invitations. Importing it adds
 * these calls to the ZunaSDK type.
 *
 *   import ZunaSDK from 'zuna-sdk/services';
 */
import type { ZunaRequestOptions } from './zuna-sdk.js';

declare module './zuna-sdk.js' {
  interface ZunaSDK {
    /** Signs the player in to Play Games; resolves to true when signed in. */
    signIn(options?: ZunaRequestOptions): Promise<boolean>;
    /**
     * Asks the shell to check one achievement (its Play Games id) against the
     * values it reads, in order. Nothing comes back.
     */
    checkAchievement(id: string, values?: Array<boolean | number>): boolean;
    /** Opens the platform's achievements screen. */
    showAchievements(): boolean;
    /** Logs the player in with Facebook; resolves to true when logged in. */
    facebookLogin(options?: ZunaRequestOptions): Promise<boolean>;
    facebookLogout(): boolean;
    /** Shares the app's store page; false when cancelled, failed or logged out. */
    facebookShare(score: number | string, options?: ZunaRequestOptions): Promise<boolean>;
    /** Invites the player's Facebook friends (when logged in). Nothing comes back. */
    facebookInvite(): boolean;
  }
}

declare const ZunaSDK: import('./zuna-sdk.js').ZunaSDK;
export { ZunaSDK };
export default ZunaSDK;

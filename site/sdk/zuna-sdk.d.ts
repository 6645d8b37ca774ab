/**
 * Types of the Zuna page SDK (zuna-sdk.js as a classic script, zuna-sdk.mjs
 * as an ES module). Both forms make one shared instance, `window.ZunaSDK`.
 *
 *   import ZunaSDK from 'zuna-sdk';                 // ES module
 *   /// <reference types="zuna-sdk" />              // classic script: window.ZunaSDK
 */

/** The orientation a game asks for. */
export type ZunaOrientation = 'portrait' | 'landscape';

/** The shell's overlay buttons over a game. */
export type ZunaButton = 'exit' | 'help' | 'restart' | 'config' | 'pause';

/** The shell's language: "english" or "italian" today. */
export type ZunaLanguage = 'english' | 'italian' | (string & {});

/**
 * Every event and what its listeners receive. An SDK extension that adds an
 * event (`_addEvent`) declares it by merging into this interface.
 */
export interface ZunaEvents {
  /** unityToGameStartPreloader(): begin loading, report progress, then ready(). */
  preloaderstart: [];
  /** unityToGameStartGame(): the game is on screen. */
  gamestart: [];
  /** The shell's language, at start and when the player changes it. */
  language: [language: ZunaLanguage];
  mute: [];
  unmute: [];
  /** The app lost its focus (another app, a full-screen advert). */
  pause: [];
  /** The app has its focus again. */
  resume: [];
  'click:exit': [];
  'click:help': [];
  'click:restart': [];
  'click:config': [];
  'click:pause': [];
  /** Home page: the favourite games' keys ([] when none). */
  favourites: [keys: string[]];
  /** Home page: the recently played games' keys, newest first. */
  recentlyplayed: [keys: string[]];
  /** Home page: the app's version ("1.05"), or null. */
  appversion: [version: string | null];
  /** A reward earned after showRewarded had resolved false (timeout or cancelRewarded). */
  latereward: [];
  /** The text of each message the SDK posted or logged. */
  post: [text: string];
}

export type ZunaEventName = keyof ZunaEvents;
export type ZunaListener<K extends ZunaEventName> = (...args: ZunaEvents[K]) => void;

/** Options of a request that the shell answers later. */
export interface ZunaRequestOptions {
  /** Milliseconds after which the request gives up and resolves false. */
  timeout?: number;
}

/** Options of the SDK's own request plumbing (`_request`). */
export interface ZunaRawRequestOptions<T> {
  timeout?: number;
  /** The value a request resolves to when it gives up. */
  fallback?: T;
  /** Receives an answer that comes after the request gave up. */
  late?: (value: unknown) => void;
}

export interface ZunaSDK {
  /** The SDK's version, as in its package. */
  readonly VERSION: string;

  /** The last language the shell sent ('english' until then). */
  language: ZunaLanguage;
  muted: boolean;
  paused: boolean;
  favourites: string[];
  recentlyPlayed: string[];
  appVersion: string | null;

  /** Whether the page runs inside the shell (window.ZunaShell is there). */
  inShell(): boolean;

  /** Adds a listener; returns a function that removes it again. */
  on<K extends ZunaEventName>(name: K, listener: ZunaListener<K>): () => void;
  /** Adds a listener called at most once; returns a function that removes it. */
  once<K extends ZunaEventName>(name: K, listener: ZunaListener<K>): () => void;
  /** Removes a listener added with on or once. */
  off<K extends ZunaEventName>(name: K, listener: ZunaListener<K>): void;

  // Calls that post return true when the message went to the shell, false
  // when it was only logged (outside the shell) or refused (bad arguments).

  /** First call of a game: its name (its key on the home page) and orientation. */
  gameInit(name: string, orientation?: ZunaOrientation): boolean;
  /** Load progress in percent, 0 to 100. */
  progress(percent: number | string): boolean;
  /** The game is loaded: the shell shows it and sends language, gamestart and mute. */
  ready(): boolean;
  showButton(name: ZunaButton): boolean;
  hideButton(name: ZunaButton): boolean;
  /**
   * An interstitial advert. Resolves to true once one was shown and has
   * closed, to false when none was shown (decided when no pause comes within
   * a second of asking).
   */
  showInterstitial(): Promise<boolean>;
  /**
   * A rewarded video. Resolves to whether the reward was earned; the shell
   * always answers. After a `timeout` a reward earned after all comes as the
   * "latereward" event.
   */
  showRewarded(options?: ZunaRequestOptions): Promise<boolean>;
  /** Every pending showRewarded resolves false now (a later reward: "latereward"). */
  cancelRewarded(): void;
  /** Saves any JSON value under a key; undefined and functions are refused. */
  saveData(key: string, value: unknown): boolean;
  /** What saveData stored under the key, or null when nothing is stored. */
  loadData<T = unknown>(key: string): Promise<T | null>;
  /** Opens an address in the device's browser; a relative one resolves against the page. */
  openLink(address: string): boolean;
  openMakerSite(): boolean;
  startMatch(level?: number | string): boolean;
  endMatch(level?: number | string): boolean;
  restartMatch(level?: number | string): boolean;
  sendScore(score: number | string): boolean;
  startSession(): boolean;
  endSession(): boolean;
  /** A line in the shell's debug log. */
  trace(message: string): boolean;
  /** An error line in the shell's debug log. */
  reportError(message: string): boolean;
  /** From now on every uncaught error and unhandled rejection goes to reportError. */
  reportErrors(): void;

  /** Home page: it has started loading (the shell does nothing with it). */
  homePreloading(): boolean;
  /** Home page: it is up; the shell answers with language, favourites, recentlyplayed, appversion. */
  homeReady(): boolean;
  /** Home page: the player picked a game; load it unless isNativeGame(key). */
  selectGame(key: string): boolean;
  /** Keys of games that the shell starts as installed apps begin with "native-". */
  isNativeGame(key: string): boolean;

  // The plumbing for SDK extensions (new messages and page calls in the same style).

  /** Posts one message; field values must already be in wire form. */
  _post(action: string, fields?: Record<string, unknown>): boolean;
  /** Posts with a fresh numeric "callback" field; resolves with the answer. */
  _request<T = unknown>(kind: string, action: string, fields: Record<string, unknown>,
    options?: ZunaRawRequestOptions<T> | null): Promise<T>;
  /** Resolves the pending request of that kind and callback; false when there is none. */
  _answer(kind: string, callback: number | ((value: unknown) => void), value: unknown): boolean;
  /** Defines a global page call whose errors never reach the shell. */
  _pageCall(name: string, handler: (...args: any[]) => void): void;
  /** A new event for on / once / off. */
  _addEvent(name: string): void;
  _emit(name: string, ...args: unknown[]): void;
}

declare const ZunaSDK: ZunaSDK;
export { ZunaSDK };
export default ZunaSDK;

declare global {
  interface Window {
    ZunaSDK: ZunaSDK;
  }
  var ZunaSDK: ZunaSDK;
}

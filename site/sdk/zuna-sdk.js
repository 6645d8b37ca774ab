/*
 * Zuna page SDK: the one script that the home page and every web game include
 * to talk to the Zuna shell. Reference and quick start: docs/page-sdk.md.
 *
 *   <script src="/sdk/zuna-sdk.js"></script>
 *   ZunaSDK.on('preloaderstart', load);
 *   ZunaSDK.gameInit('my-game', 'portrait');
 *
 * Outbound, every call becomes one page message: a JSON object posted as text
 * through window.ZunaShell.postMessage. The shell reads nearly every field by
 * dropping the first and last character of its JSON text, so every field is
 * sent as a JSON string (numbers too); only the saved "data" is sent as JSON.
 *
 * Inbound, the shell evaluates page calls such as unityToGameStartGame(). The
 * SDK defines every one of those global functions itself and turns them into
 * events (ZunaSDK.on) or into the answers of pending promises.
 *
 * Without a shell (a plain desktop browser) the SDK logs each message instead
 * of posting it, keeps saves in localStorage, answers adverts with false and
 * plays the shell's part of the start-up, so a game still runs.
 *
 * The script is also valid as an ES module: zuna-sdk.mjs imports it and
 * exports the SDK. zuna-sdk.d.ts types both forms.
 */
(function (global) {
  'use strict';

  if (global.ZunaSDK) {
    return; // included twice: keep the first instance and its listeners
  }

  var VERSION = '1.1.0';
  var LOG_PREFIX = '[ZunaSDK] ';
  var STORAGE_PREFIX = 'zuna-save:';

  // The shell says nothing when it shows no interstitial. One that it shows
  // takes the app's focus, and the page hears unityToGamePause() a few frames
  // after asking. With no pause within this time the SDK takes it that none
  // was shown. Longer waits hold a game whose player gets no advert; shorter
  // ones may miss a slow advert (the game then still gets pause and resume).
  var INTERSTITIAL_WAIT_MS = 1000;

  // Overlay buttons of the shell: SDK name -> the word in "show_<word>_but".
  var BUTTONS = { exit: 'exit', help: 'help', restart: 'restart', config: 'config', pause: 'pause' };

  // Every event a listener may subscribe to, with what it receives.
  var EVENTS = [
    'preloaderstart', // unityToGameStartPreloader(): begin loading, report progress
    'gamestart',      // unityToGameStartGame(): the shell shows the game
    'language',       // (lang) "english" or "italian"
    'mute', 'unmute', // the player's audio switch
    'pause', 'resume',// the app lost or regained focus
    'click:exit', 'click:help', 'click:restart', 'click:config', 'click:pause',
    'favourites',     // (names[]) home page only
    'recentlyplayed', // (names[]) home page only, newest first
    'appversion',     // (text or null) home page only
    'latereward',     // a reward earned after showRewarded gave up waiting
    'post'            // (text) after each message the SDK posted or logged
  ];

  var _aListeners = {};
  EVENTS.forEach(function (name) { _aListeners[name] = []; });

  // Pending answers by kind ("save", "rewarded", ...): id -> {resolve, timer}.
  var _aPending = {};
  // Requests given up (timeout, cancel) whose answer still matters, by kind:
  // id -> the function that takes the late answer.
  var _aLate = {};
  // Interstitials asked for, waiting for the pause that shows one:
  // {resolve, timer}; and those on screen, waiting for the resume: resolve.
  var _aInterstitialsAsked = [];
  var _aInterstitialsShown = [];
  // Request ids start at a random point so that a late answer meant for the
  // page that was loaded before this one cannot match a request of this page.
  var _iNextId = 1 + Math.floor(Math.random() * 1e9);

  var sdk = {
    VERSION: VERSION,
    /* Last values the shell sent, or the shell's defaults until it sends them. */
    language: 'english',
    muted: false,
    paused: false,
    favourites: [],
    recentlyPlayed: [],
    appVersion: null
  };

  // ---------------------------------------------------------------- helpers

  function log(text) {
    if (global.console && global.console.log) {
      global.console.log(LOG_PREFIX + text);
    }
  }

  function warn(text) {
    if (global.console && global.console.warn) {
      global.console.warn(LOG_PREFIX + text);
    }
  }

  function shell() {
    var s = global.ZunaShell;
    return s && typeof s.postMessage === 'function' ? s : null;
  }

  /* True when the page runs inside the shell. */
  sdk.inShell = function () {
    return shell() !== null;
  };

  function later(fn) {
    global.setTimeout(fn, 0);
  }

  // A field in the form the shell reads: always a JSON string.
  function field(value) {
    return String(value);
  }

  function isKey(key) {
    return typeof key === 'string' && key.length > 0;
  }

  function emit(name) {
    var args = Array.prototype.slice.call(arguments, 1);
    var list = (_aListeners[name] || []).slice();
    for (var i = 0; i < list.length; i++) {
      try {
        list[i].apply(null, args);
      } catch (e) {
        // One broken listener must not stop the others or the page call.
        if (global.console && global.console.error) {
          global.console.error(LOG_PREFIX + 'listener of "' + name + '" failed', e);
        }
      }
    }
  }

  /*
   * Posts one page message: {"action": action, ...fields}. Field values are
   * passed through as given, so callers must already have them in wire form.
   * Returns true when the message went to the shell, false when only logged.
   */
  function post(action, fields) {
    var msg = { action: action };
    if (fields) {
      for (var k in fields) {
        if (Object.prototype.hasOwnProperty.call(fields, k)) {
          msg[k] = fields[k];
        }
      }
    }
    var text = JSON.stringify(msg);
    var s = shell();
    var sent = false;
    if (s) {
      try {
        s.postMessage(text);
        sent = true;
      } catch (e) {
        warn('postMessage failed: ' + e);
      }
    } else {
      log('no shell, not posted: ' + text);
    }
    emit('post', text);
    return sent;
  }

  // Starts a request whose answer comes back through a page call that names
  // its callback. The callback text is a bare number: the shell inserts it
  // unquoted, so the page call's second argument is exactly that number.
  function request(kind, action, fields, options) {
    var id = _iNextId++;
    var all = {};
    for (var k in fields) {
      if (Object.prototype.hasOwnProperty.call(fields, k)) {
        all[k] = fields[k];
      }
    }
    all.callback = field(id);
    if (!_aPending[kind]) {
      _aPending[kind] = {};
    }
    return new Promise(function (resolve) {
      var entry = {
        resolve: resolve,
        timer: null,
        fallback: options && options.fallback,
        late: options && options.late
      };
      _aPending[kind][id] = entry;
      if (options && options.timeout > 0) {
        entry.timer = global.setTimeout(function () {
          giveUp(kind, id);
        }, options.timeout);
      }
      post(action, all);
    });
  }

  // Resolves the pending request `id` of `kind`. A callback that is a function
  // (a page that named its own function in the callback field) is called.
  function answer(kind, id, value) {
    if (typeof id === 'function') {
      id(value);
      return true;
    }
    var entry = take(kind, id);
    if (entry) {
      entry.resolve(value);
      return true;
    }
    var late = _aLate[kind] && _aLate[kind][id];
    if (late) {
      delete _aLate[kind][id];
      late(value);
      return true;
    }
    log('answer for no pending ' + kind + ' request: ' + String(id));
    return false;
  }

  // Removes the pending request `id` of `kind` and stops its timer.
  function take(kind, id) {
    var list = _aPending[kind];
    var entry = list && list[id];
    if (!entry) {
      return null;
    }
    delete list[id];
    if (entry.timer) {
      global.clearTimeout(entry.timer);
    }
    return entry;
  }

  // Stops waiting for a request: it resolves to its fallback now, and a late
  // answer goes to its `late` function, if it has one.
  function giveUp(kind, id) {
    var entry = take(kind, id);
    if (!entry) {
      return;
    }
    if (entry.late) {
      if (!_aLate[kind]) {
        _aLate[kind] = {};
      }
      _aLate[kind][id] = entry.late;
    }
    entry.resolve(entry.fallback);
  }

  function pendingIds(kind) {
    return Object.keys(_aPending[kind] || {}).map(Number);
  }

  // Defines one global page call; a failing handler never throws into the
  // shell's script evaluation.
  function pageCall(name, handler) {
    global[name] = function () {
      try {
        return handler.apply(null, arguments);
      } catch (e) {
        if (global.console && global.console.error) {
          global.console.error(LOG_PREFIX + name + ' failed', e);
        }
      }
    };
  }

  function names(list) {
    return Array.isArray(list) ? list.filter(function (n) { return typeof n === 'string'; }) : [];
  }

  function storageGet(key) {
    try {
      var text = global.localStorage.getItem(STORAGE_PREFIX + key);
      return text === null ? null : JSON.parse(text);
    } catch (e) {
      warn('local save of "' + key + '" unreadable: ' + e);
      return null;
    }
  }

  function storageSet(key, text) {
    try {
      global.localStorage.setItem(STORAGE_PREFIX + key, text);
    } catch (e) {
      warn('local save of "' + key + '" failed: ' + e);
    }
  }

  // ---------------------------------------------------------------- events

  /* Adds a listener; returns a function that removes it again. */
  sdk.on = function (name, fn) {
    if (!_aListeners[name]) {
      warn('unknown event "' + name + '"; known: ' + EVENTS.join(', '));
      return function () {};
    }
    if (typeof fn !== 'function') {
      warn('listener of "' + name + '" is not a function');
      return function () {};
    }
    _aListeners[name].push(fn);
    return function () { sdk.off(name, fn); };
  };

  /* Adds a listener that is called at most once; returns a function that removes it. */
  sdk.once = function (name, fn) {
    if (typeof fn !== 'function') {
      warn('listener of "' + name + '" is not a function');
      return function () {};
    }
    var remove = null;
    var wrapper = function () {
      remove();
      return fn.apply(null, arguments);
    };
    wrapper.listener = fn; // so that off(name, fn) finds it
    remove = sdk.on(name, wrapper);
    return remove;
  };

  /* Removes a listener added with on or once (the first one that matches). */
  sdk.off = function (name, fn) {
    var list = _aListeners[name];
    if (!list) {
      return;
    }
    for (var i = 0; i < list.length; i++) {
      if (list[i] === fn || list[i].listener === fn) {
        list.splice(i, 1);
        return;
      }
    }
  };

  // ---------------------------------------------------------------- games

  /*
   * First call of a game: its name (the key the home page selected it by) and
   * the orientation it wants, "portrait" or "landscape". The shell answers
   * with the "preloaderstart" event.
   */
  sdk.gameInit = function (gamename, orientation) {
    if (!isKey(gamename)) {
      warn('gameInit needs the game name');
      return false;
    }
    var o = orientation === undefined ? 'portrait' : orientation;
    if (o !== 'portrait' && o !== 'landscape') {
      warn('orientation must be "portrait" or "landscape", not "' + o + '"');
      return false;
    }
    var sent = post('game_init', { params: { orientation: o, gamename: gamename } });
    if (!sent) {
      later(function () { emit('preloaderstart'); });
    }
    return sent;
  };

  /* Load progress in percent; the shell's loading overlay shows it. */
  sdk.progress = function (percent) {
    var n = Number(percent);
    if (!isFinite(n)) {
      warn('progress must be a number, not "' + percent + '"');
      return false;
    }
    n = Math.max(0, Math.min(100, Math.round(n)));
    return post('update_preloader', { progress: field(n) });
  };

  /*
   * The game is loaded. The shell removes its preloader, turns the screen,
   * then sends the language, "gamestart" and the mute state.
   */
  sdk.ready = function () {
    var sent = post('game_ready');
    if (!sent) {
      later(function () {
        emit('language', sdk.language);
        emit('gamestart');
        emit(sdk.muted ? 'mute' : 'unmute');
      });
    }
    return sent;
  };

  /* Shows one of the shell's overlay buttons: exit, help, restart, config, pause. */
  sdk.showButton = function (name) {
    if (!Object.prototype.hasOwnProperty.call(BUTTONS, name)) {
      warn('unknown button "' + name + '"; known: ' + Object.keys(BUTTONS).join(', '));
      return false;
    }
    return post('show_' + BUTTONS[name] + '_but');
  };

  sdk.hideButton = function (name) {
    if (!Object.prototype.hasOwnProperty.call(BUTTONS, name)) {
      warn('unknown button "' + name + '"; known: ' + Object.keys(BUTTONS).join(', '));
      return false;
    }
    return post('hide_' + BUTTONS[name] + '_but');
  };

  /*
   * An interstitial advert, e.g. between two rounds. Resolves to true once an
   * advert was shown and has closed (the app's focus came back), or to false
   * when none was shown: at once outside the shell, else when no pause came
   * within INTERSTITIAL_WAIT_MS of asking.
   */
  sdk.showInterstitial = function () {
    if (!post('show_interlevel_ad')) {
      return Promise.resolve(false);
    }
    return new Promise(function (resolve) {
      var entry = { resolve: resolve, timer: null };
      entry.timer = global.setTimeout(function () {
        _aInterstitialsAsked = _aInterstitialsAsked.filter(function (e) { return e !== entry; });
        resolve(false);
      }, INTERSTITIAL_WAIT_MS);
      _aInterstitialsAsked.push(entry);
    });
  };

  // The app lost its focus: every interstitial asked for is on screen.
  function interstitialsShown() {
    _aInterstitialsAsked.forEach(function (entry) {
      global.clearTimeout(entry.timer);
      _aInterstitialsShown.push(entry.resolve);
    });
    _aInterstitialsAsked = [];
  }

  // The focus came back: every interstitial on screen has closed.
  function interstitialsClosed() {
    var closed = _aInterstitialsShown;
    _aInterstitialsShown = [];
    closed.forEach(function (resolve) { resolve(true); });
  }

  /*
   * A rewarded video. Resolves to true when the player earned the reward and
   * to false otherwise; the shell always answers, at once when it has no
   * video to show. With {timeout: ms} it resolves false after that long, and
   * a reward earned after all then comes as the "latereward" event.
   */
  sdk.showRewarded = function (options) {
    if (!shell()) {
      log('no shell: rewarded video not earned');
      post('show_rewarded_ad', { callback: field(_iNextId++) });
      return Promise.resolve(false);
    }
    return request('rewarded', 'show_rewarded_ad', {}, {
      timeout: options && options.timeout,
      fallback: false,
      late: function (earned) {
        if (earned === true) {
          emit('latereward');
        }
      }
    }).then(function (earned) { return earned === true; });
  };

  /*
   * Stops waiting for every pending rewarded video: each resolves false now,
   * and a reward earned after all comes as the "latereward" event.
   */
  sdk.cancelRewarded = function () {
    pendingIds('rewarded').forEach(function (id) { giveUp('rewarded', id); });
  };

  /*
   * Saves any JSON value under a key (the game's name is a good key). The
   * value is sent as JSON; loadData gives the same value back.
   */
  sdk.saveData = function (key, value) {
    if (!isKey(key)) {
      warn('saveData needs a key');
      return false;
    }
    var text = value === undefined ? undefined : JSON.stringify(value);
    if (text === undefined) {
      warn('saveData("' + key + '"): the value has no JSON form');
      return false;
    }
    // Keep the message's "data" as a parsed value so that it is sent as JSON.
    var sent = post('set_save_data', { key: key, data: JSON.parse(text) });
    if (!sent) {
      storageSet(key, text);
    }
    return sent;
  };

  /*
   * Loads what saveData stored under the key. Resolves to that value, or to
   * null when nothing is stored (the shell answers the word false then, so a
   * saved bare false also reads back as null).
   */
  sdk.loadData = function (key) {
    if (!isKey(key)) {
      warn('loadData needs a key');
      return Promise.resolve(null);
    }
    if (!shell()) {
      post('get_save_data', { key: key, callback: field(_iNextId++) });
      return new Promise(function (resolve) {
        later(function () { resolve(storageGet(key)); });
      });
    }
    return request('save', 'get_save_data', { key: key }, null);
  };

  /* Opens an address in the device's browser; relative ones resolve against the page. */
  sdk.openLink = function (link) {
    var url;
    try {
      url = new URL(String(link), global.location.href).href;
    } catch (e) {
      warn('openLink: not an address: "' + link + '"');
      return false;
    }
    return post('openlink', { link: url });
  };

  /* Opens the maker's web site (the shell knows its address). */
  sdk.openMakerSite = function () {
    return post('mellowforgelink');
  };

  /* Match events and scores: the shell writes them to its debug log. */
  sdk.startMatch = function (level) {
    return post('start_match', { level: field(level === undefined ? 1 : level) });
  };
  sdk.endMatch = function (level) {
    return post('end_match', { level: field(level === undefined ? 1 : level) });
  };
  sdk.restartMatch = function (level) {
    return post('restart_match', { level: field(level === undefined ? 1 : level) });
  };
  sdk.sendScore = function (score) {
    return post('send_score', { score: field(score) });
  };
  sdk.startSession = function () {
    return post('start_session');
  };
  sdk.endSession = function () {
    return post('end_session');
  };

  /* A line in the shell's debug log. */
  sdk.trace = function (message) {
    return post('trace', { message: field(message) });
  };

  /* An error line in the shell's debug log. */
  sdk.reportError = function (message) {
    return post('javascript_error', { message: field(message) });
  };

  /* Sends every uncaught error and unhandled rejection of the page to reportError. */
  sdk.reportErrors = function () {
    if (sdk._bReportingErrors) {
      return;
    }
    sdk._bReportingErrors = true;
    global.addEventListener('error', function (ev) {
      var where = ev.filename ? ' (' + ev.filename + ':' + ev.lineno + ')' : '';
      sdk.reportError(String(ev.message) + where);
    });
    global.addEventListener('unhandledrejection', function (ev) {
      var r = ev.reason;
      sdk.reportError('unhandled rejection: ' + (r && r.message ? r.message : String(r)));
    });
  };

  // ---------------------------------------------------------------- home page

  /* The home page has started loading (the shell does nothing with it). */
  sdk.homePreloading = function () {
    return post('preloading_homepage');
  };

  /*
   * The home page is up. The shell answers with "language", "favourites",
   * "recentlyplayed" and "appversion", in that order.
   */
  sdk.homeReady = function () {
    var sent = post('init_homepage');
    if (!sent) {
      later(function () {
        emit('language', sdk.language);
        emit('favourites', sdk.favourites.slice());
        emit('recentlyplayed', sdk.recentlyPlayed.slice());
        emit('appversion', sdk.appVersion);
      });
    }
    return sent;
  };

  /*
   * The player picked a game. The shell opens native games itself; for a web
   * game it raises its preloader and the page then loads the game (see
   * ZunaSDK.isNativeGame).
   */
  sdk.selectGame = function (key) {
    if (!isKey(key)) {
      warn('selectGame needs the game key');
      return false;
    }
    return post('game_selected', { game: key });
  };

  /* Keys of games that the shell starts as installed apps begin with "native-". */
  sdk.isNativeGame = function (key) {
    return typeof key === 'string' && key.indexOf('native-') === 0;
  };

  // ---------------------------------------------------------------- page calls

  pageCall('unityToGameStartPreloader', function () { emit('preloaderstart'); });
  pageCall('unityToGameStartGame', function () { emit('gamestart'); });

  // Games get the bare language; the home page gets {lang: '...'}.
  pageCall('unityToGameSetLanguage', function (lang) {
    if (typeof lang !== 'string') {
      return;
    }
    sdk.language = lang;
    emit('language', lang);
  });
  pageCall('unityToGameOnChangeLanguage', function (arg) {
    var lang = arg && typeof arg === 'object' ? arg.lang : arg;
    if (typeof lang !== 'string') {
      return;
    }
    sdk.language = lang;
    emit('language', lang);
  });

  pageCall('unityToGameMute', function () { sdk.muted = true; emit('mute'); });
  pageCall('unityToGameUnmute', function () { sdk.muted = false; emit('unmute'); });
  // A full-screen advert takes the app's focus, so these also tell when an
  // interstitial is shown and when it has closed.
  pageCall('unityToGamePause', function () {
    sdk.paused = true;
    interstitialsShown();
    emit('pause');
  });
  pageCall('unityToGameResume', function () {
    sdk.paused = false;
    emit('resume');
    interstitialsClosed();
  });

  pageCall('unityToGameOnClickExit', function () { emit('click:exit'); });
  pageCall('unityToGameOnClickHelp', function () { emit('click:help'); });
  pageCall('unityToGameOnClickRestart', function () { emit('click:restart'); });
  pageCall('unityToGameOnClickConfig', function () { emit('click:config'); });
  pageCall('unityToGameOnClickPause', function () { emit('click:pause'); });

  // With nothing stored the shell calls these with empty parentheses.
  pageCall('unityToGameOnListFavourites', function (arg) {
    sdk.favourites = names(arg && arg.preferred);
    emit('favourites', sdk.favourites.slice());
  });
  pageCall('unityToGameOnListRecentlyPlayed', function (arg) {
    sdk.recentlyPlayed = names(arg && arg.recentlyplayed);
    emit('recentlyplayed', sdk.recentlyPlayed.slice());
  });
  // The version arrives unquoted, so 1.05 is a number here.
  pageCall('unityToGameOnAppVersionID', function (version) {
    sdk.appVersion = version === undefined || version === null ? null : String(version);
    emit('appversion', sdk.appVersion);
  });

  pageCall('unityToGameRewardedEnded', function (result, callback) {
    answer('rewarded', callback, result === true);
  });
  // A missing save arrives as the bare word false.
  pageCall('unityToGameReceiveSaveData', function (data, callback) {
    answer('save', callback, data === false || data === undefined ? null : data);
  });

  // ---------------------------------------------------------------- extensions

  /*
   * For SDK extensions (e.g. online services) that add their own messages and
   * page calls in the same style:
   *   _post(action, fields)              posts one message, fields in wire form
   *   _request(kind, action, fields, o)  posts with a "callback" id; a promise
   *   _answer(kind, callback, value)     resolves that promise from a page call
   *   _pageCall(name, handler)           defines a global "unityToGame..." call
   *   _addEvent(name) / _emit(name, ...) new events for ZunaSDK.on
   */
  sdk._post = post;
  sdk._request = request;
  sdk._answer = answer;
  sdk._pageCall = pageCall;
  sdk._emit = emit;
  sdk._addEvent = function (name) {
    if (!_aListeners[name]) {
      _aListeners[name] = [];
      EVENTS.push(name);
    }
  };

  global.ZunaSDK = sdk;
})(typeof window !== 'undefined' ? window : globalThis);

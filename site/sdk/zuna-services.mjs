// Built by build.mjs from zuna-services.js: edit that file, then run `npm run build`.
import ZunaSDK from './zuna-sdk.mjs';
/*
 * Zuna page SDK extension: the shell's online services (Play Games sign-in and
 * achievements, Facebook login, share and invitations). Include it after the
 * SDK:
 *
 *   <script src="/sdk/zuna-sdk.js"></script>
 *   <script src="/sdk/zuna-services.js"></script>
 *   if (await ZunaSDK.signIn()) ZunaSDK.checkAchievement(WELCOME_ID);
 *
 * Messages and page calls: docs/protocol.md, "Online services". Requests are
 * promises answered by the shell's page calls; outside the shell they resolve
 * false at once. A shell without the services ignores the messages: pass
 * {timeout: ms} to give up waiting.
 */
(function (global) {
  'use strict';

  var sdk = global.ZunaSDK;
  if (!sdk || typeof sdk._request !== 'function') {
    if (global.console && global.console.warn) {
      global.console.warn('[ZunaSDK] zuna-services.js needs zuna-sdk.js, included first');
    }
    return;
  }
  if (sdk.signIn) {
    return; // included twice
  }

  function warn(text) {
    if (global.console && global.console.warn) {
      global.console.warn('[ZunaSDK] ' + text);
    }
  }

  // A request answered by unityToGame...(result, callback); false outside the shell.
  function ask(kind, action, fields, options) {
    if (!sdk.inShell()) {
      sdk._post(action, Object.assign({ callback: '0' }, fields));
      return Promise.resolve(false);
    }
    return sdk._request(kind, action, fields, {
      timeout: options && options.timeout,
      fallback: false
    }).then(function (result) { return result === true; });
  }

  // One value of an achievement check in the form the shell parses:
  // true / false, or a finite number.
  function valueText(value) {
    if (typeof value === 'boolean') {
      return String(value);
    }
    if (typeof value === 'number' && isFinite(value)) {
      return String(value);
    }
    return null;
  }

  /* Signs the player in to Play Games. Resolves to true when signed in. */
  sdk.signIn = function (options) {
    return ask('signin', 'services_signin', {}, options);
  };

  /*
   * Asks the shell to check one achievement (its Play Games id) against the
   * values the achievement reads, in order: booleans and numbers. The shell
   * reports it when earned; nothing comes back.
   */
  sdk.checkAchievement = function (id, values) {
    if (typeof id !== 'string' || id.length === 0) {
      warn('checkAchievement needs the achievement id');
      return false;
    }
    var list = values === undefined ? [] : values;
    if (!Array.isArray(list)) {
      warn('checkAchievement: the values must be an array');
      return false;
    }
    var texts = [];
    for (var i = 0; i < list.length; i++) {
      var text = valueText(list[i]);
      if (text === null) {
        warn('checkAchievement: value ' + i + ' is not a boolean or a finite number: ' + list[i]);
        return false;
      }
      texts.push(text);
    }
    var fields = { id: id };
    if (texts.length > 0) {
      fields.params = texts.join(',');
    }
    return sdk._post('services_check_achievements', fields);
  };

  /* Opens the platform's achievements screen. */
  sdk.showAchievements = function () {
    return sdk._post('services_show_achievements');
  };

  /* Logs the player in with Facebook. Resolves to true when logged in. */
  sdk.facebookLogin = function (options) {
    return ask('facebooklogin', 'facebook_login', {}, options);
  };

  sdk.facebookLogout = function () {
    return sdk._post('facebook_logout');
  };

  /*
   * Shares the app's store page on Facebook (the score is not sent on).
   * Resolves to true when shared; false when cancelled, failed or logged out.
   */
  sdk.facebookShare = function (score, options) {
    var n = Number(score === undefined ? 0 : score);
    if (!isFinite(n)) {
      warn('facebookShare: the score must be a number, not "' + score + '"');
      return Promise.resolve(false);
    }
    return ask('facebookshare', 'facebook_share', { score: String(n) }, options);
  };

  /* Invites the player's Facebook friends (when logged in). Nothing comes back. */
  sdk.facebookInvite = function () {
    return sdk._post('facebook_invite');
  };

  sdk._pageCall('unityToGameOnSignIn', function (result, callback) {
    sdk._answer('signin', callback, result === true);
  });
  sdk._pageCall('unityToGameOnFacebookLogin', function (result, callback) {
    sdk._answer('facebooklogin', callback, result === true);
  });
  sdk._pageCall('unityToGameOnFacebookShare', function (result, callback) {
    sdk._answer('facebookshare', callback, result === true);
  });
})(typeof window !== 'undefined' ? window : globalThis);
export { ZunaSDK };
export default ZunaSDK;

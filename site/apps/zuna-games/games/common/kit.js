/*
 * ZunaKit: the part every sample game shares. It runs a game's whole life
 * with the shell through ZunaSDK (init, load progress, ready, best score
 * saved and loaded, overlay buttons, pause and resume, mute, interstitial
 * between rounds, rewarded "continue") and draws the game's menus as HTML
 * over its canvas. A game brings its drawing and rules:
 *
 *   ZunaKit.start({
 *     name: 'star-catcher', orientation: 'portrait',
 *     texts: { english: {...}, italian: {...} },  // title, help, ...
 *     load: function (report) { ... },            // report(0..1); may return a promise
 *     begin: function () { ... },                 // a fresh round
 *     proceed: function () { ... },               // continue the round after a reward
 *     update: function (dt) { ... },              // canvas games: one step while playing
 *     render: function () { ... },                // canvas games: draw every frame
 *     setPaused: function (paused) { ... }        // games with their own loop
 *   });
 *
 * The game calls kit.gameOver(score) when a round ends and kit.sound.play()
 * for its effects. The kit keeps { best } under the game's name.
 */
(function () {
  'use strict';

  var SDK = window.ZunaSDK;

  var COMMON = {
    english: {
      play: 'Play', playAgain: 'Play again', best: 'Best: {0}', score: 'Score: {0}',
      paused: 'Paused', resume: 'Resume', help: 'How to play', ok: 'Got it',
      gameOver: 'Game over', continueVideo: 'Continue (watch a video)',
      waiting: 'Your video is on its way…', noReward: 'No reward this time.',
      newBest: 'New best!', loading: 'Loading…'
    },
    italian: {
      play: 'Gioca', playAgain: 'Gioca ancora', best: 'Record: {0}', score: 'Punti: {0}',
      paused: 'In pausa', resume: 'Riprendi', help: 'Come si gioca', ok: 'Ho capito',
      gameOver: 'Partita finita', continueVideo: 'Continua (guarda un video)',
      waiting: 'Il video sta arrivando…', noReward: 'Niente premio questa volta.',
      newBest: 'Nuovo record!', loading: 'Caricamento…'
    }
  };

  // ------------------------------------------------------------- sound

  // Small synthesised effects: no sound files to load. The audio context is
  // made on the first touch, as browsers allow only then.
  function Sound() {
    this.ctx = null;
    this.muted = false;
    this.suspended = false;
    var self = this;
    var unlock = function () {
      self._context();
      window.removeEventListener('pointerdown', unlock, true);
    };
    window.addEventListener('pointerdown', unlock, true);
  }

  Sound.prototype._context = function () {
    if (!this.ctx) {
      var AC = window.AudioContext || window.webkitAudioContext;
      if (!AC) {
        return null;
      }
      this.ctx = new AC();
    }
    return this.ctx;
  };

  var PRESETS = {
    click: [[660, 0.06, 'square', 0.08]],
    good: [[880, 0.08, 'triangle', 0.2], [1320, 0.1, 'triangle', 0.15, 0.06]],
    bad: [[180, 0.2, 'sawtooth', 0.12]],
    place: [[420, 0.07, 'square', 0.1]],
    over: [[392, 0.15, 'triangle', 0.2], [262, 0.3, 'triangle', 0.2, 0.15]],
    reward: [[523, 0.1, 'triangle', 0.2], [659, 0.1, 'triangle', 0.2, 0.1], [784, 0.2, 'triangle', 0.2, 0.2]]
  };

  Sound.prototype.play = function (name) {
    if (this.muted || this.suspended) {
      return;
    }
    var ctx = this._context();
    var notes = PRESETS[name];
    if (!ctx || !notes || ctx.state !== 'running') {
      return;
    }
    notes.forEach(function (n) {
      var t0 = ctx.currentTime + (n[4] || 0);
      var osc = ctx.createOscillator();
      var gain = ctx.createGain();
      osc.type = n[2];
      osc.frequency.value = n[0];
      gain.gain.setValueAtTime(n[3], t0);
      gain.gain.exponentialRampToValueAtTime(0.001, t0 + n[1]);
      osc.connect(gain).connect(ctx.destination);
      osc.start(t0);
      osc.stop(t0 + n[1] + 0.02);
    });
  };

  Sound.prototype.setMuted = function (muted) {
    this.muted = muted;
  };

  // While the app is in the background nothing may sound.
  Sound.prototype.setSuspended = function (suspended) {
    this.suspended = suspended;
    if (this.ctx) {
      (suspended ? this.ctx.suspend() : this.ctx.resume()).catch(function () {});
    }
  };

  // ------------------------------------------------------------- kit

  function format(template, value) {
    return template.replace('{0}', value);
  }

  function start(game) {
    var kit = {
      state: 'loading',   // loading, title, playing, paused, help, over, waiting
      round: 0,           // rounds started so far
      best: 0,
      score: 0,
      continued: false,   // the rewarded continue is offered once a round
      sound: new Sound(),
      lang: 'english'
    };
    var _bLoaded = false;
    var _bStarted = false;
    var _bPausedByFocus = false;
    var _szBeforeHelp = null;
    var _iLastProgress = -1;
    var _szMessage = '';

    var overlay = document.createElement('div');
    overlay.className = 'kit-overlay';
    overlay.setAttribute('role', 'dialog');
    document.body.appendChild(overlay);

    kit.t = function (key) {
      var own = (game.texts[kit.lang] || game.texts.english)[key];
      if (own !== undefined) {
        return own;
      }
      return (COMMON[kit.lang] || COMMON.english)[key] || key;
    };

    // --------------------------------------------------------- menus

    function button(label, action, primary) {
      return '<button type="button" class="kit-button' + (primary ? ' primary' : '') +
        '" data-kit="' + action + '">' + label + '</button>';
    }

    function esc(text) {
      return String(text).replace(/[&<>"]/g, function (c) {
        return { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' }[c];
      });
    }

    function show() {
      var t = kit.t;
      var html = '';
      switch (kit.state) {
        case 'loading':
          html = '<p class="kit-small">' + esc(t('loading')) + '</p>';
          break;
        case 'title':
          html = '<h1>' + esc(t('title')) + '</h1><p>' + esc(t('tagline')) + '</p>' +
            '<p class="kit-best">' + esc(format(t('best'), kit.best)) + '</p>' +
            button(esc(t('play')), 'play', true) + button(esc(t('help')), 'help');
          break;
        case 'paused':
          html = '<h2>' + esc(t('paused')) + '</h2>' + button(esc(t('resume')), 'resume', true);
          break;
        case 'help':
          html = '<h2>' + esc(t('help')) + '</h2><p>' + esc(t('howTo')) + '</p>' + button(esc(t('ok')), 'closehelp', true);
          break;
        case 'over':
          html = '<h2>' + esc(t('gameOver')) + '</h2>' +
            '<p class="kit-score">' + esc(format(t('score'), kit.score)) + '</p>' +
            '<p class="kit-best">' + esc(_szMessage || format(t('best'), kit.best)) + '</p>' +
            (kit.continued ? '' : button(esc(t('continueVideo')), 'continue', true)) +
            button(esc(t('playAgain')), 'play', kit.continued);
          break;
        case 'waiting':
          html = '<p>' + esc(t('waiting')) + '</p>';
          break;
        default:
          html = '';
      }
      overlay.innerHTML = html;
      overlay.hidden = html === '';
      document.documentElement.dataset.kitState = kit.state;
    }

    function setState(state) {
      var wasRunning = kit.state === 'playing';
      kit.state = state;
      var running = state === 'playing';
      if (wasRunning !== running && game.setPaused) {
        game.setPaused(!running);
      }
      show();
    }

    // --------------------------------------------------------- rounds

    function beginRound() {
      if (kit.round > 0) {
        SDK.showInterstitial(); // between two rounds, never before the first
      }
      kit.round += 1;
      kit.score = 0;
      kit.continued = false;
      _szMessage = '';
      SDK.startMatch(kit.round);
      SDK.showButton('pause');
      game.begin();
      setState('playing');
    }

    function restartRound() {
      if (kit.round === 0) {
        beginRound();
        return;
      }
      SDK.restartMatch(kit.round);
      kit.score = 0;
      kit.continued = false;
      _szMessage = '';
      SDK.showButton('pause');
      game.begin();
      setState('playing');
    }

    /* The game calls this when the round is lost. */
    kit.gameOver = function (score) {
      if (kit.state !== 'playing' && kit.state !== 'paused') {
        return;
      }
      kit.score = Math.max(0, Math.floor(Number(score) || 0));
      SDK.endMatch(kit.round);
      SDK.sendScore(kit.score);
      SDK.hideButton('pause');
      if (kit.score > kit.best) {
        kit.best = kit.score;
        _szMessage = kit.t('newBest') + ' ' + format(kit.t('best'), kit.best);
        SDK.saveData(game.name, { best: kit.best });
      }
      kit.sound.play('over');
      setState('over');
    };

    function offerContinue() {
      setState('waiting');
      // The shell always answers: false at once when it has no video, else
      // when the video (which covers the page) has closed.
      SDK.showRewarded().then(function (earned) {
        if (kit.state !== 'waiting') {
          return;
        }
        if (earned) {
          kit.continued = true;
          kit.sound.play('reward');
          SDK.showButton('pause');
          game.proceed();
          setState('playing');
        } else {
          kit.continued = true;
          _szMessage = kit.t('noReward');
          setState('over');
        }
      });
    }

    function pause(byFocus) {
      if (kit.state === 'playing') {
        _bPausedByFocus = byFocus;
        setState('paused');
      }
    }

    function resume() {
      if (kit.state === 'paused') {
        _bPausedByFocus = false;
        setState('playing');
      }
    }

    overlay.addEventListener('click', function (ev) {
      var b = ev.target.closest('[data-kit]');
      if (!b) {
        return;
      }
      kit.sound.play('click');
      switch (b.dataset.kit) {
        case 'play': beginRound(); break;
        case 'resume': resume(); break;
        case 'help': openHelp(); break;
        case 'closehelp': closeHelp(); break;
        case 'continue': offerContinue(); break;
        default: break;
      }
    });

    function openHelp() {
      if (kit.state === 'help' || kit.state === 'loading' || kit.state === 'waiting') {
        return;
      }
      _szBeforeHelp = kit.state === 'playing' ? 'paused' : kit.state;
      setState('help');
    }

    function closeHelp() {
      setState(_szBeforeHelp || 'title');
    }

    // --------------------------------------------------------- loading

    // Progress only ever grows, whatever order the game's parts load in.
    function report(fraction) {
      var percent = Math.max(0, Math.min(100, Math.floor(Number(fraction) * 100)));
      if (percent > _iLastProgress) {
        _iLastProgress = percent;
        SDK.progress(percent);
      }
    }

    function load() {
      report(0);
      var saved = SDK.loadData(game.name).then(function (data) {
        var best = data && typeof data === 'object' ? Number(data.best) : NaN;
        kit.best = isFinite(best) && best > 0 ? Math.floor(best) : 0;
      });
      Promise.all([Promise.resolve(game.load(report)), saved]).then(function () {
        report(1);
        _bLoaded = true;
        SDK.ready();
      }, function (e) {
        SDK.reportError('loading failed: ' + (e && e.message ? e.message : e));
      });
    }

    // --------------------------------------------------------- the shell

    // The shell turns the screen to the game's orientation at game_ready and
    // lays out the buttons shown after the turn; a button shown before it
    // would stay where the portrait bar put it.
    function whenTurned(fn) {
      var bLandscape = game.orientation === 'landscape';
      var turned = function () { return (window.innerWidth > window.innerHeight) === bLandscape; };
      if (turned()) {
        fn();
        return;
      }
      window.addEventListener('resize', function onResize() {
        if (!turned()) return;
        window.removeEventListener('resize', onResize);
        fn();
      });
    }

    SDK.on('preloaderstart', function () {
      if (!_bLoaded && _iLastProgress < 0) {
        load();
      }
    });
    SDK.on('gamestart', function () {
      if (_bStarted) {
        return;
      }
      _bStarted = true;
      SDK.startSession();
      whenTurned(function () {
        SDK.showButton('help');
        SDK.showButton('restart');
      });
      setState('title');
    });
    SDK.on('language', function (lang) {
      kit.lang = COMMON[lang] ? lang : 'english';
      show();
      if (game.languageChanged) {
        game.languageChanged(kit.lang);
      }
    });
    SDK.on('mute', function () { kit.sound.setMuted(true); });
    SDK.on('unmute', function () { kit.sound.setMuted(false); });
    SDK.on('pause', function () {
      kit.sound.setSuspended(true);
      pause(true);
    });
    SDK.on('resume', function () {
      kit.sound.setSuspended(false);
      if (_bPausedByFocus) {
        resume();
      }
    });
    SDK.on('click:pause', function () {
      if (kit.state === 'playing') {
        pause(false);
      } else if (kit.state === 'paused') {
        resume();
      }
    });
    SDK.on('click:help', openHelp);
    SDK.on('click:restart', function () {
      if (kit.state === 'playing' || kit.state === 'paused' || kit.state === 'over') {
        restartRound();
      }
    });
    window.addEventListener('pagehide', function () {
      SDK.endSession();
    });

    // --------------------------------------------------------- frame loop

    if (game.update || game.render) {
      var last = 0;
      var frame = function (now) {
        var dt = last ? Math.min(0.05, (now - last) / 1000) : 0;
        last = now;
        if (kit.state === 'playing' && game.update) {
          game.update(dt);
        }
        if (game.render) {
          game.render();
        }
        window.requestAnimationFrame(frame);
      };
      window.requestAnimationFrame(frame);
    }

    show();
    SDK.reportErrors();
    SDK.gameInit(game.name, game.orientation || 'portrait');
    return kit;
  }

  // Fits a canvas to its element at the device's pixel ratio; returns the
  // size in CSS pixels for drawing.
  function fitCanvas(canvas) {
    var ratio = Math.min(window.devicePixelRatio || 1, 2);
    var w = canvas.clientWidth;
    var h = canvas.clientHeight;
    if (canvas.width !== Math.round(w * ratio) || canvas.height !== Math.round(h * ratio)) {
      canvas.width = Math.round(w * ratio);
      canvas.height = Math.round(h * ratio);
    }
    var ctx = canvas.getContext('2d');
    ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
    return { ctx: ctx, w: w, h: h };
  }

  // Yields to the page between load steps. The shell hides the web view while
  // its preloader is up, and hidden pages get no animation frames and slow
  // timers, so this goes through a message channel, which neither affects.
  var _oChannel = new MessageChannel();
  var _aYields = [];
  _oChannel.port1.onmessage = function () {
    var resolve = _aYields.shift();
    if (resolve) {
      resolve();
    }
  };
  function nextStep() {
    return new Promise(function (resolve) {
      _aYields.push(resolve);
      _oChannel.port2.postMessage(0);
    });
  }

  window.ZunaKit = { start: start, fitCanvas: fitCanvas, nextStep: nextStep };
})();

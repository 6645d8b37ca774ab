/*
 * The portal's home page: the catalogue, the favourites and recently played
 * rows that the shell fills, the language switch and the app version.
 * Picking a web game posts "game_selected" and then loads the game; the shell
 * starts native games itself.
 */
(function () {
  'use strict';

  var SDK = window.ZunaSDK;
  var CATALOGUE = window.ZUNA_CATALOGUE || [];

  var TEXTS = {
    english: {
      tagline: 'Quick games for a short break',
      favourites: 'Your favourites',
      noFavourites: 'No favourites yet: mark a game with the heart in its options.',
      recent: 'Recently played',
      noRecent: 'Nothing played yet. Pick a game below!',
      allGames: 'All games',
      app: 'App',
      landscape: 'Landscape',
      maker: 'Made by the Zuna team',
      version: 'Version {0}',
      play: 'Play {0}'
    },
    italian: {
      tagline: 'Giochi veloci per una breve pausa',
      favourites: 'I tuoi preferiti',
      noFavourites: 'Ancora nessun preferito: segna un gioco con il cuore nelle sue opzioni.',
      recent: 'Giocati di recente',
      noRecent: 'Non hai ancora giocato. Scegli un gioco qui sotto!',
      allGames: 'Tutti i giochi',
      app: 'App',
      landscape: 'Orizzontale',
      maker: 'Realizzato dal team Zuna',
      version: 'Versione {0}',
      play: 'Gioca a {0}'
    }
  };

  var _szLang = 'english';
  var _aRows = { favourites: [], recentlyplayed: [] };
  var _szVersion = null;
  var _bLeaving = false;

  function texts() {
    return TEXTS[_szLang] || TEXTS.english;
  }

  function format(template, value) {
    return template.replace('{0}', value);
  }

  function byKey(key) {
    for (var i = 0; i < CATALOGUE.length; i++) {
      if (CATALOGUE[i].key === key) {
        return CATALOGUE[i];
      }
    }
    return null;
  }

  function localised(map) {
    return map[_szLang] || map.english;
  }

  function card(game, small) {
    var t = texts();
    var title = localised(game.title);
    var b = document.createElement('button');
    b.type = 'button';
    b.className = small ? 'card small' : 'card';
    b.dataset.game = game.key;
    b.setAttribute('aria-label', format(t.play, title));

    var img = document.createElement('img');
    img.src = game.art;
    img.alt = '';
    img.width = 320;
    img.height = 200;
    img.decoding = 'async';
    b.appendChild(img);

    var name = document.createElement('span');
    name.className = 'title';
    name.textContent = title;
    b.appendChild(name);

    if (!small) {
      var blurb = document.createElement('span');
      blurb.className = 'blurb';
      blurb.textContent = localised(game.blurb);
      b.appendChild(blurb);
    }
    if (SDK.isNativeGame(game.key)) {
      b.appendChild(badge(t.app));
    } else if (game.orientation === 'landscape') {
      b.appendChild(badge(t.landscape));
    }
    return b;
  }

  function badge(text) {
    var s = document.createElement('span');
    s.className = 'badge';
    s.textContent = text;
    return s;
  }

  // Games the shell lists but the catalogue no longer has are left out.
  function fillRow(name, keys) {
    var row = document.querySelector('[data-row="' + name + '"]');
    row.textContent = '';
    keys.forEach(function (key) {
      var game = byKey(key);
      if (game) {
        row.appendChild(card(game, true));
      }
    });
    row.closest('.shelf').classList.toggle('is-empty', row.children.length === 0);
  }

  function renderVersion() {
    var v = document.getElementById('version');
    v.hidden = _szVersion === null;
    v.textContent = _szVersion === null ? '' : format(texts().version, _szVersion);
  }

  function render() {
    var t = texts();
    document.documentElement.lang = _szLang === 'italian' ? 'it' : 'en';
    document.querySelectorAll('[data-text]').forEach(function (el) {
      var text = t[el.dataset.text];
      if (text) {
        el.textContent = text;
      }
    });
    var grid = document.querySelector('[data-row="catalogue"]');
    grid.textContent = '';
    CATALOGUE.forEach(function (game) {
      grid.appendChild(card(game, false));
    });
    fillRow('favourites', _aRows.favourites);
    fillRow('recentlyplayed', _aRows.recentlyplayed);
    renderVersion();
  }

  function open(key) {
    if (_bLeaving) {
      return; // a second tap while the game loads
    }
    SDK.selectGame(key);
    if (SDK.isNativeGame(key)) {
      return; // the shell launches the installed app or its store page
    }
    _bLeaving = true;
    window.location.href = 'games/' + encodeURIComponent(key) + '/';
  }

  // Coming back through the browser's page cache leaves the page as it was.
  window.addEventListener('pageshow', function () {
    _bLeaving = false;
  });

  document.addEventListener('click', function (ev) {
    var b = ev.target.closest('[data-game]');
    if (b) {
      open(b.dataset.game);
    } else if (ev.target.closest('#maker')) {
      SDK.openMakerSite();
    }
  });

  SDK.on('language', function (lang) {
    if (TEXTS[lang]) {
      _szLang = lang;
      render();
    }
  });
  SDK.on('favourites', function (keys) {
    _aRows.favourites = keys;
    fillRow('favourites', keys);
  });
  SDK.on('recentlyplayed', function (keys) {
    _aRows.recentlyplayed = keys;
    fillRow('recentlyplayed', keys);
  });
  SDK.on('appversion', function (version) {
    _szVersion = version;
    renderVersion();
  });

  render();
  SDK.homeReady();
})();

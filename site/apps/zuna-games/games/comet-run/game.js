// Comet Run (landscape, built on Phaser): steer the comet up and down through
// the asteroid belt and pick up crystals. One hit ends the run; a rewarded
// video brings the comet back with a moment of shelter.
(() => {
  'use strict';

  const PHASER_SRC = '/vendor/phaser/phaser-arcade-physics.min.js';
  const W = 960;
  const H = 540;
  const images = {};
  let scene = null;        // the running scene, once Phaser has booted
  let pendingBegin = false;
  let sceneMade = null;    // told when the scene has been created

  const texts = {
    english: {
      title: 'Comet Run', tagline: 'Fly through the asteroid belt',
      howTo: 'Touch above or below the comet to steer it (or use the arrow keys). Dodge the asteroids and collect the crystals: each one is worth five points.'
    },
    italian: {
      title: 'Corsa della Cometa', tagline: 'Vola tra gli asteroidi',
      howTo: 'Tocca sopra o sotto la cometa per guidarla (o usa le frecce). Evita gli asteroidi e raccogli i cristalli: ognuno vale cinque punti.'
    }
  };

  // The framework is the bulk of the download: fetch it with progress, then
  // run it from memory.
  async function loadScript(src, report) {
    const res = await fetch(src);
    if (!res.ok) throw new Error(`${src}: HTTP ${res.status}`);
    const total = Number(res.headers.get('content-length')) || 0;
    const parts = [];
    let got = 0;
    if (res.body && total > 0) {
      const reader = res.body.getReader();
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        parts.push(value);
        got += value.length;
        report(got / total);
      }
    } else {
      parts.push(new Uint8Array(await res.arrayBuffer()));
    }
    const url = URL.createObjectURL(new Blob(parts, { type: 'text/javascript' }));
    await new Promise((resolve, reject) => {
      const s = document.createElement('script');
      s.onload = resolve;
      s.onerror = () => reject(new Error(`${src} did not run`));
      s.src = url;
      document.head.appendChild(s);
    });
    URL.revokeObjectURL(url);
    report(1);
  }

  function loadImage(key, src) {
    return new Promise((resolve, reject) => {
      const img = new Image();
      img.onload = () => { images[key] = img; resolve(); };
      img.onerror = () => reject(new Error(`${src} did not load`));
      img.src = src;
    });
  }

  async function load(report) {
    const art = [['comet', 'comet.svg'], ['rock', 'asteroid.svg'], ['gem', 'crystal.svg']];
    let script = 0;
    let pictures = 0;
    const show = () => report(0.8 * script + 0.2 * (pictures / art.length));
    const artLoaded = Promise.all(art.map(([k, src]) => loadImage(k, src).then(() => {
      pictures += 1;
      show();
    })));
    await loadScript(PHASER_SRC, (f) => { script = f; show(); });
    await artLoaded;
    await boot();
  }

  // Defined once the framework has run: the class extends one of its own.
  const makeScene = () => class RunScene extends Phaser.Scene {
    constructor() {
      super('run');
    }

    create() {
      for (const [key, img] of Object.entries(images)) {
        if (!this.textures.exists(key)) this.textures.addImage(key, img);
      }
      const g = this.make.graphics({ x: 0, y: 0 }, false);
      for (let i = 0; i < 90; i++) {
        g.fillStyle(0xffffff, 0.3 + Math.random() * 0.6);
        g.fillRect(Math.random() * 512, Math.random() * 512, Math.random() < 0.2 ? 2 : 1, Math.random() < 0.2 ? 2 : 1);
      }
      g.generateTexture('stars', 512, 512);
      g.clear();
      g.fillStyle(0x9ff6ff, 1);
      g.fillCircle(4, 4, 4);
      g.generateTexture('spark', 8, 8);
      g.destroy();

      this.add.rectangle(W / 2, H / 2, W, H, 0x0b0f2b);
      this.far = this.add.tileSprite(W / 2, H / 2, W, H, 'stars').setAlpha(0.5);
      this.near = this.add.tileSprite(W / 2, H / 2, W, H, 'stars').setScale(1.6);

      this.trail = this.add.particles(0, 0, 'spark', {
        speedX: { min: -220, max: -120 }, speedY: { min: -20, max: 20 },
        lifespan: 420, scale: { start: 0.9, end: 0 }, alpha: { start: 0.8, end: 0 },
        frequency: 24, blendMode: 'ADD'
      });
      this.ship = this.physics.add.image(180, H / 2, 'comet');
      this.ship.body.setCircle(15, 57, 9);
      this.trail.startFollow(this.ship, -30, 0);

      this.rocks = this.physics.add.group();
      this.gems = this.physics.add.group();
      this.physics.add.overlap(this.ship, this.rocks, () => this.hit());
      this.physics.add.overlap(this.ship, this.gems, (ship, gem) => this.collect(gem));

      this.scoreText = this.add.text(24, 18, '0', { fontFamily: 'system-ui, sans-serif', fontSize: '34px', fontStyle: 'bold', color: '#ffffff' });
      this.scoreText.setShadow(0, 2, '#000000', 4);

      this.targetY = H / 2;
      this.input.on('pointerdown', (p) => { this.targetY = p.y; });
      this.input.on('pointermove', (p) => { if (p.isDown || p.pointerType === 'mouse') this.targetY = p.y; });
      this.keys = this.input.keyboard.createCursorKeys();

      this.running = false;
      scene = this;
      if (sceneMade) sceneMade();
      if (pendingBegin) {
        pendingBegin = false;
        this.reset();
      }
    }

    reset() {
      this.rocks.clear(true, true);
      this.gems.clear(true, true);
      this.ship.setPosition(180, H / 2).setAlpha(1).clearTint();
      this.targetY = H / 2;
      this.score = 0;
      this.speed = 280;
      this.clock = 0;
      this.rockIn = 0.8;
      this.gemIn = 2;
      this.shelter = 0;
      this.running = true;
    }

    revive() {
      this.rocks.clear(true, true);
      this.ship.setAlpha(1).clearTint();
      this.shelter = 2;
      this.running = true;
    }

    hit() {
      if (!this.running || this.shelter > 0) return;
      this.running = false;
      this.ship.setTint(0xff6b6b);
      this.cameras.main.shake(250, 0.01);
      kit.gameOver(Math.floor(this.score));
    }

    collect(gem) {
      gem.destroy();
      this.score += 5;
      kit.sound.play('good');
    }

    spawnRock() {
      const y = Phaser.Math.Between(30, H - 30);
      const rock = this.rocks.create(W + 60, y, 'rock');
      const s = Phaser.Math.FloatBetween(0.6, 1.4);
      rock.setScale(s);
      rock.body.setCircle(26, 6, 6);
      rock.setVelocityX(-this.speed * Phaser.Math.FloatBetween(0.8, 1.3));
      rock.setAngularVelocity(Phaser.Math.Between(-120, 120));
    }

    spawnGem() {
      const gem = this.gems.create(W + 30, Phaser.Math.Between(40, H - 40), 'gem');
      gem.setVelocityX(-this.speed);
    }

    update(time, delta) {
      const dt = Math.min(0.05, delta / 1000);
      this.far.tilePositionX += 30 * dt;
      this.near.tilePositionX += 90 * dt;
      if (!this.running) return;

      if (this.keys.up.isDown) this.targetY -= 420 * dt;
      if (this.keys.down.isDown) this.targetY += 420 * dt;
      this.targetY = Phaser.Math.Clamp(this.targetY, 24, H - 24);
      this.ship.y += (this.targetY - this.ship.y) * Math.min(1, dt * 8);

      this.clock += dt;
      this.speed += dt * 7;
      this.score += dt * 10;
      this.shelter = Math.max(0, this.shelter - dt);
      this.ship.setAlpha(this.shelter > 0 ? 0.4 + 0.4 * Math.sin(time / 60) : 1);

      this.rockIn -= dt;
      if (this.rockIn <= 0) {
        this.spawnRock();
        this.rockIn = Math.max(0.28, 1.0 - this.clock * 0.015);
      }
      this.gemIn -= dt;
      if (this.gemIn <= 0) {
        this.spawnGem();
        this.gemIn = Phaser.Math.FloatBetween(1.5, 3);
      }
      for (const group of [this.rocks, this.gems]) {
        group.getChildren().slice().forEach((o) => { if (o.x < -80) o.destroy(); });
      }
      this.scoreText.setText(String(Math.floor(this.score)));
    }
  };

  // Resolves once the scene is made and its first frame drawn: the preloader
  // covers the game until then, so the player never sees an empty stage. A
  // hidden page gets no animation frames, so nothing is drawn until it shows:
  // there the made scene is enough.
  function boot() {
    const game = new Phaser.Game({
      type: Phaser.AUTO,
      parent: 'stage',
      width: W,
      height: H,
      backgroundColor: '#0b0f2b',
      banner: false,
      audio: { noAudio: true },
      physics: { default: 'arcade', arcade: { debug: false } },
      scale: { mode: Phaser.Scale.FIT, autoCenter: Phaser.Scale.CENTER_BOTH },
      scene: makeScene()
    });
    return new Promise((resolve) => {
      game.events.on('postrender', function drawn() {
        if (!scene) return;
        game.events.off('postrender', drawn);
        resolve();
      });
      sceneMade = () => {
        if (document.hidden) resolve();
      };
    });
  }

  function begin() {
    if (scene) scene.reset();
    else pendingBegin = true; // the scene starts the round once it is made
  }

  function proceed() {
    if (scene) scene.revive();
  }

  function setPaused(paused) {
    if (!scene) return;
    if (paused) scene.scene.pause();
    else scene.scene.resume();
  }

  const kit = ZunaKit.start({ name: 'comet-run', orientation: 'landscape', texts, load, begin, proceed, setPaused });
  window.sampleGame = kit;
})();

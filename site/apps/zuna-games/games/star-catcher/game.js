// Star Catcher: move the basket, catch the falling stars, dodge the rocks.
// Three misses end the round; a rewarded video gives three more.
(() => {
  'use strict';

  const canvas = document.getElementById('stage');
  const sprites = {};
  let sky = [];
  let items = [];
  let basketX = 0.5;      // centre, as a fraction of the width
  let targetX = 0.5;
  let lives = 3;
  let score = 0;
  let elapsed = 0;
  let spawnIn = 0;
  let shake = 0;

  const texts = {
    english: {
      title: 'Star Catcher', tagline: 'Catch the falling stars!',
      howTo: 'Drag left and right to move the basket. Catch stars (gold ones count three), let the rocks fall. Three missed stars and the round is over.'
    },
    italian: {
      title: 'Acchiappastelle', tagline: 'Prendi le stelle cadenti!',
      howTo: 'Trascina a destra e a sinistra per muovere il cestino. Prendi le stelle (quelle d\u2019oro valgono tre), lascia cadere i sassi. Tre stelle perse e la partita finisce.'
    }
  };

  function offscreen(size, draw) {
    const c = document.createElement('canvas');
    c.width = c.height = size * 2;
    const g = c.getContext('2d');
    g.scale(2, 2);
    draw(g, size);
    return c;
  }

  function starPath(g, cx, cy, outer, inner) {
    g.beginPath();
    for (let i = 0; i < 10; i++) {
      const r = i % 2 ? inner : outer;
      const a = -Math.PI / 2 + (i * Math.PI) / 5;
      g.lineTo(cx + r * Math.cos(a), cy + r * Math.sin(a));
    }
    g.closePath();
  }

  function starSprite(fill, glow) {
    return offscreen(48, (g, s) => {
      g.shadowColor = glow;
      g.shadowBlur = 10;
      g.fillStyle = fill;
      starPath(g, s / 2, s / 2, 18, 8);
      g.fill();
    });
  }

  async function load(report) {
    const steps = [
      () => { sprites.star = starSprite('#ffd54a', '#fff3a0'); },
      () => { sprites.gold = starSprite('#ff9f1c', '#ffe0a0'); },
      () => {
        sprites.rock = offscreen(48, (g, s) => {
          g.fillStyle = '#8d6e63';
          g.beginPath();
          [[0.2, 0.3], [0.5, 0.12], [0.82, 0.28], [0.88, 0.66], [0.55, 0.88], [0.18, 0.72]]
            .forEach(([x, y]) => g.lineTo(x * s, y * s));
          g.closePath();
          g.fill();
          g.fillStyle = '#6d4c41';
          g.beginPath();
          g.arc(s * 0.45, s * 0.5, s * 0.1, 0, Math.PI * 2);
          g.fill();
        });
      },
      () => {
        sky = Array.from({ length: 140 }, () => ({
          x: Math.random(), y: Math.random(), r: Math.random() * 1.4 + 0.3, tw: Math.random() * 6
        }));
      }
    ];
    for (let i = 0; i < steps.length; i++) {
      steps[i]();
      report((i + 1) / steps.length);
      await ZunaKit.nextStep();
    }
  }

  function begin() {
    items = [];
    lives = 3;
    score = 0;
    elapsed = 0;
    spawnIn = 0.6;
    basketX = targetX = 0.5;
  }

  function proceed() {
    items = [];
    lives = 3;
    spawnIn = 1;
  }

  function spawn(w) {
    const roll = Math.random();
    const kind = elapsed > 8 && roll < 0.22 ? 'rock' : roll > 0.9 ? 'gold' : 'star';
    items.push({
      kind,
      x: 24 + Math.random() * (w - 48),
      y: -24,
      vy: 150 + elapsed * 5 + Math.random() * 60,
      spin: (Math.random() - 0.5) * 4,
      a: 0
    });
  }

  function update(dt) {
    const { w, h } = size();
    elapsed += dt;
    spawnIn -= dt;
    if (spawnIn <= 0) {
      spawn(w);
      spawnIn = Math.max(0.32, 0.95 - elapsed * 0.012);
    }
    basketX += (targetX - basketX) * Math.min(1, dt * 14);
    const bw = basketWidth(w);
    const bx = basketX * w;
    const top = h - 86;
    shake = Math.max(0, shake - dt * 3);

    items = items.filter((it) => {
      it.y += it.vy * dt;
      it.a += it.spin * dt;
      if (it.y > top - 6 && it.y < top + 22 && Math.abs(it.x - bx) < bw / 2) {
        if (it.kind === 'rock') {
          loseLife();
        } else {
          score += it.kind === 'gold' ? 3 : 1;
          kit.sound.play('good');
        }
        return false;
      }
      if (it.y > h + 30) {
        if (it.kind !== 'rock') {
          loseLife();
        }
        return false;
      }
      return true;
    });
  }

  function loseLife() {
    lives -= 1;
    shake = 1;
    kit.sound.play('bad');
    if (lives <= 0) {
      kit.gameOver(score);
    }
  }

  function basketWidth(w) {
    return Math.max(80, Math.min(130, w * 0.26));
  }

  function size() {
    return ZunaKit.fitCanvas(canvas);
  }

  function render() {
    const { ctx, w, h } = size();
    const grad = ctx.createLinearGradient(0, 0, 0, h);
    grad.addColorStop(0, '#0b1445');
    grad.addColorStop(1, '#3b2a86');
    ctx.fillStyle = grad;
    ctx.fillRect(0, 0, w, h);
    const t = performance.now() / 1000;
    ctx.fillStyle = '#fff';
    for (const s of sky) {
      ctx.globalAlpha = 0.4 + 0.4 * Math.sin(t * 1.5 + s.tw);
      ctx.fillRect(s.x * w, s.y * h, s.r, s.r);
    }
    ctx.globalAlpha = 1;

    ctx.save();
    if (shake > 0) {
      ctx.translate((Math.random() - 0.5) * 8 * shake, 0);
    }
    for (const it of items) {
      const img = sprites[it.kind];
      if (!img) continue;
      ctx.save();
      ctx.translate(it.x, it.y);
      ctx.rotate(it.a);
      ctx.drawImage(img, -24, -24, 48, 48);
      ctx.restore();
    }
    const bw = basketWidth(w);
    const bx = basketX * w;
    const top = h - 86;
    ctx.fillStyle = '#ff7a59';
    ctx.beginPath();
    ctx.moveTo(bx - bw / 2, top);
    ctx.lineTo(bx + bw / 2, top);
    ctx.lineTo(bx + bw / 2 - 14, top + 36);
    ctx.lineTo(bx - bw / 2 + 14, top + 36);
    ctx.closePath();
    ctx.fill();
    ctx.strokeStyle = '#ffd0b8';
    ctx.lineWidth = 6;
    ctx.lineCap = 'round';
    ctx.beginPath();
    ctx.moveTo(bx - bw / 2, top);
    ctx.lineTo(bx + bw / 2, top);
    ctx.stroke();
    ctx.restore();

    ctx.fillStyle = '#fff';
    ctx.font = 'bold 22px system-ui, sans-serif';
    ctx.textBaseline = 'top';
    ctx.textAlign = 'left';
    ctx.fillText('\u2605 ' + score, 14, 12);
    ctx.textAlign = 'right';
    ctx.fillStyle = '#ff6b8b';
    ctx.fillText('\u2665'.repeat(Math.max(0, lives)), w - 14, 12);
  }

  function aim(ev) {
    const r = canvas.getBoundingClientRect();
    targetX = Math.max(0.05, Math.min(0.95, (ev.clientX - r.left) / r.width));
  }
  canvas.addEventListener('pointerdown', aim);
  canvas.addEventListener('pointermove', (ev) => {
    if (ev.pointerType === 'mouse' || ev.buttons) aim(ev);
  });
  window.addEventListener('keydown', (ev) => {
    if (ev.key === 'ArrowLeft') targetX = Math.max(0.05, targetX - 0.12);
    if (ev.key === 'ArrowRight') targetX = Math.min(0.95, targetX + 0.12);
  });

  const kit = ZunaKit.start({
    name: 'star-catcher',
    orientation: 'portrait',
    texts,
    load,
    begin,
    proceed,
    update,
    render
  });
  window.sampleGame = kit;
})();

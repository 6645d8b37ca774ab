// Tower Stack: a block slides over the tower; tap to drop it. What hangs
// over the edge falls off, so the blocks get narrower. Missing the tower
// ends the round; a rewarded video gives the block back.
(() => {
  'use strict';

  const canvas = document.getElementById('stage');
  const BLOCK_H = 28;
  const BASE_W = 0.62;     // fraction of the width
  const palette = [];
  let clouds = [];
  let blocks = [];         // { x, w } in fractions of the width, bottom first
  let moving = null;       // { x, w, dir, speed }
  let falling = [];        // cut-off pieces
  let camera = 0;          // blocks scrolled out of view
  let score = 0;
  let flash = 0;

  const texts = {
    english: {
      title: 'Tower Stack', tagline: 'Stack it as high as you dare',
      howTo: 'Tap to drop the sliding block onto the tower. Whatever hangs over the edge falls off. Drop it right on top for a perfect fit. Miss the tower and the round is over.',
      perfect: 'Perfect!'
    },
    italian: {
      title: 'Torre di Blocchi', tagline: 'Impila più in alto che puoi',
      howTo: 'Tocca per lasciar cadere il blocco sulla torre. Quello che sporge cade giù. Centralo per un incastro perfetto. Se manchi la torre la partita finisce.',
      perfect: 'Perfetto!'
    }
  };

  async function load(report) {
    const steps = [
      () => {
        for (let i = 0; i < 24; i++) {
          palette.push(`hsl(${(225 + i * 11) % 360}, 62%, ${58 + (i % 3) * 6}%)`);
        }
      },
      () => {
        clouds = Array.from({ length: 7 }, (_, i) => ({ x: Math.random(), y: i * 170 + Math.random() * 60, s: 0.7 + Math.random() * 0.6 }));
      },
      () => { begin(); } // the title screen shows the empty tower
    ];
    for (let i = 0; i < steps.length; i++) {
      steps[i]();
      report((i + 1) / steps.length);
      await ZunaKit.nextStep();
    }
  }

  function newMover() {
    const top = blocks[blocks.length - 1];
    const fromLeft = blocks.length % 2 === 0;
    moving = { x: fromLeft ? -top.w : 1, w: top.w, dir: fromLeft ? 1 : -1, speed: Math.min(0.95, 0.42 + blocks.length * 0.018) };
  }

  function begin() {
    blocks = [{ x: (1 - BASE_W) / 2, w: BASE_W }];
    falling = [];
    camera = 0;
    score = 0;
    newMover();
  }

  function proceed() {
    newMover(); // the same layer again, at the width of the block below
  }

  function drop() {
    if (!moving || kit.state !== 'playing') {
      return;
    }
    const top = blocks[blocks.length - 1];
    const left = Math.max(top.x, moving.x);
    const right = Math.min(top.x + top.w, moving.x + moving.w);
    if (right - left <= 0.004) {
      falling.push({ x: moving.x, w: moving.w, y: blocks.length, vy: 0, color: palette[blocks.length % palette.length] });
      moving = null;
      kit.gameOver(score);
      return;
    }
    let placed = { x: left, w: right - left };
    if (Math.abs(moving.x - top.x) < 0.012) {
      placed = { x: top.x, w: top.w }; // close enough: a perfect fit keeps the width
      flash = 1;
      kit.sound.play('good');
    } else {
      kit.sound.play('place');
      const cut = moving.x < top.x ? { x: moving.x, w: top.x - moving.x } : { x: right, w: moving.x + moving.w - right };
      falling.push({ x: cut.x, w: cut.w, y: blocks.length, vy: 0, color: palette[blocks.length % palette.length] });
    }
    blocks.push(placed);
    score = blocks.length - 1;
    newMover();
  }

  function update(dt) {
    if (moving) {
      moving.x += moving.dir * moving.speed * dt;
      if (moving.x + moving.w > 1.12 && moving.dir > 0) moving.dir = -1;
      if (moving.x < -0.12 && moving.dir < 0) moving.dir = 1;
    }
    flash = Math.max(0, flash - dt * 2);
  }

  function render() {
    const { ctx, w, h } = ZunaKit.fitCanvas(canvas);
    const visible = Math.floor((h * 0.55) / BLOCK_H);
    const target = Math.max(0, blocks.length - visible);
    camera += (target - camera) * 0.08;
    const baseY = h - 40 + camera * BLOCK_H;

    const sky = ctx.createLinearGradient(0, 0, 0, h);
    const hue = 200 - Math.min(160, camera * 4);
    sky.addColorStop(0, `hsl(${hue}, 70%, ${70 - Math.min(45, camera)}%)`);
    sky.addColorStop(1, `hsl(${hue}, 80%, 90%)`);
    ctx.fillStyle = sky;
    ctx.fillRect(0, 0, w, h);

    ctx.fillStyle = 'rgba(255,255,255,0.75)';
    for (const c of clouds) {
      const y = ((c.y + camera * BLOCK_H * 0.5) % (h + 120)) - 60;
      const x = c.x * w;
      ctx.beginPath();
      ctx.arc(x, y, 18 * c.s, 0, Math.PI * 2);
      ctx.arc(x + 22 * c.s, y - 8 * c.s, 22 * c.s, 0, Math.PI * 2);
      ctx.arc(x + 46 * c.s, y, 16 * c.s, 0, Math.PI * 2);
      ctx.fill();
    }

    ctx.fillStyle = '#5fb35a';
    ctx.fillRect(0, baseY, w, h);

    const drawBlock = (b, i, color) => {
      const y = baseY - (i + 1) * BLOCK_H;
      ctx.fillStyle = color;
      ctx.fillRect(b.x * w, y, b.w * w, BLOCK_H - 2);
      ctx.fillStyle = 'rgba(255,255,255,0.25)';
      ctx.fillRect(b.x * w, y, b.w * w, 5);
    };
    blocks.forEach((b, i) => drawBlock(b, i, palette[i % palette.length] || '#3f51b5'));
    if (moving) drawBlock(moving, blocks.length, palette[blocks.length % palette.length] || '#ff8a65');

    falling = falling.filter((f) => {
      f.vy += 0.02;
      f.y -= f.vy;
      drawBlock(f, f.y, f.color);
      return baseY - f.y * BLOCK_H < h + 40;
    });

    ctx.textAlign = 'center';
    ctx.textBaseline = 'top';
    ctx.fillStyle = '#1d1b2f';
    ctx.font = 'bold 44px system-ui, sans-serif';
    ctx.fillText(String(score), w / 2, 18);
    if (flash > 0) {
      ctx.globalAlpha = flash;
      ctx.fillStyle = '#fff';
      ctx.font = 'bold 26px system-ui, sans-serif';
      ctx.fillText(kit.t('perfect'), w / 2, 70);
      ctx.globalAlpha = 1;
    }
  }

  canvas.addEventListener('pointerdown', drop);
  window.addEventListener('keydown', (ev) => {
    if (ev.key === ' ' || ev.key === 'Enter') drop();
  });

  const kit = ZunaKit.start({ name: 'tower-stack', orientation: 'portrait', texts, load, begin, proceed, update, render });
  window.sampleGame = kit;
})();

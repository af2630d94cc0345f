/*
 * Star Catcher: the sample game. Stars fall; move the basket (mouse, touch or arrow keys) to
 * catch them. The panel drives every platform operation through qavoBridge and logs the replies.
 * With ?autoplay=1 the basket steers itself and the page plays a whole platform session; with
 * ?autopilot=1 only the basket steers itself, and a host script plays the session through
 * gameSDK.playSession() (qavo-host --autoplay runs autoplay-script.js so).
 */
(function () {
  'use strict';

  var params = new URLSearchParams(window.location.search);
  var autoplayMode = params.get('autoplay') === '1';
  var autopilot = autoplayMode || params.get('autopilot') === '1';
  // ?mock=1, or a page opened outside the host, plays against the bridge's mock.
  var mockMode = params.get('mock') === '1';
  var hostBridge = window.qavoBridge;
  var bridge = null;

  // Chosen at the first call, not at load: a host may announce itself only once the page has
  // loaded. An autoplay session is for a host and never falls back to the mock by itself.
  function chooseBridge() {
    if (bridge || !hostBridge) return bridge;
    var outside = !autoplayMode && !hostBridge.isAvailable();
    bridge = mockMode || outside ? createMock() : hostBridge;
    if (outside && !mockMode) log('info', 'no host in this page: the mock answers (no payment is made)');
    return bridge;
  }

  function createMock() {
    return hostBridge.createBridge({
      globalName: 'qavoMockBridge',
      mock: {
        // What a game server would learn from the payment callback: the gems come with it.
        onPaymentOutcome: function (outcome) {
          if (outcome.status === 'confirmed') game.gems += 10;
          log(outcome.status === 'confirmed' ? 'ok' : 'err', 'payment callback (mock): ' + outcome.status + ' ' +
            outcome.amount + ' ' + outcome.currency + ' ' + outcome.paymentId);
          renderHud();
        }
      }
    });
  }

  // ---- Game state -------------------------------------------------------------------------

  var canvas = document.getElementById('stage');
  var ctx = canvas.getContext('2d');
  var view = { w: 0, h: 0, dpr: 1 };
  var basket = { x: 0, targetX: null, w: 90, h: 18, keys: 0 };
  var stars = [];
  var sparks = [];
  var backdrop = [];
  var game = { score: 0, gems: 0, signedIn: false, lastSpawn: 0, lastFrame: 0, combo: 0 };

  function resize() {
    view.dpr = Math.min(window.devicePixelRatio || 1, 2);
    view.w = Math.max(1, window.innerWidth);
    view.h = Math.max(1, window.innerHeight);
    canvas.width = Math.round(view.w * view.dpr);
    canvas.height = Math.round(view.h * view.dpr);
    ctx.setTransform(view.dpr, 0, 0, view.dpr, 0, 0);
    basket.w = Math.max(60, Math.min(140, view.w * 0.16));
    basket.x = Math.min(Math.max(basket.x || view.w / 2, basket.w / 2), view.w - basket.w / 2);
    backdrop = [];
    var count = Math.round((view.w * view.h) / 9000);
    for (var i = 0; i < count; ++i) {
      backdrop.push({ x: Math.random() * view.w, y: Math.random() * view.h, r: Math.random() * 1.3 + 0.2, p: Math.random() * 6.3 });
    }
  }

  function spawnStar() {
    var golden = Math.random() < 0.08 + game.gems * 0.004;
    stars.push({
      x: 20 + Math.random() * (view.w - 40),
      y: -20,
      r: golden ? 13 : 9 + Math.random() * 4,
      vy: (70 + Math.random() * 90) * Math.max(0.6, view.h / 700),
      spin: Math.random() * 6.3,
      golden: golden
    });
  }

  function burst(x, y, golden) {
    for (var i = 0; i < 14; ++i) {
      var a = Math.random() * Math.PI * 2;
      var s = 60 + Math.random() * 140;
      sparks.push({ x: x, y: y, vx: Math.cos(a) * s, vy: Math.sin(a) * s - 60, life: 0.7, golden: golden });
    }
  }

  function basketY() { return view.h - Math.max(46, view.h * 0.08); }

  // In autoplay the basket heads for the lowest star it can still reach.
  function autopilotTarget() {
    var best = null;
    for (var i = 0; i < stars.length; ++i) {
      var s = stars[i];
      if (s.y < basketY() && (!best || s.y > best.y)) best = s;
    }
    return best ? best.x : view.w / 2;
  }

  function update(dt, t) {
    if (t - game.lastSpawn > Math.max(260, 900 - game.score * 6)) {
      game.lastSpawn = t;
      spawnStar();
    }
    if (autopilot) basket.targetX = autopilotTarget();
    var speed = view.w * 1.4;
    if (basket.keys !== 0) {
      basket.targetX = null;
      basket.x += basket.keys * speed * dt;
    } else if (basket.targetX !== null) {
      var dx = basket.targetX - basket.x;
      basket.x += Math.sign(dx) * Math.min(Math.abs(dx), speed * dt);
    }
    basket.x = Math.min(Math.max(basket.x, basket.w / 2), view.w - basket.w / 2);

    var by = basketY();
    for (var i = stars.length - 1; i >= 0; --i) {
      var s = stars[i];
      s.y += s.vy * dt;
      s.spin += dt * 2;
      if (s.y + s.r >= by && s.y - s.r <= by + basket.h && Math.abs(s.x - basket.x) <= basket.w / 2 + s.r * 0.5) {
        game.score += s.golden ? 5 : 1;
        game.combo += 1;
        burst(s.x, by, s.golden);
        stars.splice(i, 1);
      } else if (s.y - s.r > view.h) {
        game.combo = 0;
        stars.splice(i, 1);
      }
    }
    for (var j = sparks.length - 1; j >= 0; --j) {
      var p = sparks[j];
      p.life -= dt;
      p.vy += 260 * dt;
      p.x += p.vx * dt;
      p.y += p.vy * dt;
      if (p.life <= 0) sparks.splice(j, 1);
    }
  }

  function drawStar(x, y, r, spin, fill) {
    ctx.beginPath();
    for (var k = 0; k < 10; ++k) {
      var rr = k % 2 === 0 ? r : r * 0.45;
      var a = spin + (k * Math.PI) / 5;
      ctx.lineTo(x + Math.cos(a) * rr, y + Math.sin(a) * rr);
    }
    ctx.closePath();
    ctx.fillStyle = fill;
    ctx.fill();
  }

  function draw(t) {
    var sky = ctx.createLinearGradient(0, 0, 0, view.h);
    sky.addColorStop(0, '#0b1026');
    sky.addColorStop(0.6, '#25206b');
    sky.addColorStop(1, '#7a3f8f');
    ctx.fillStyle = sky;
    ctx.fillRect(0, 0, view.w, view.h);

    for (var i = 0; i < backdrop.length; ++i) {
      var b = backdrop[i];
      ctx.globalAlpha = 0.35 + 0.35 * Math.sin(t / 700 + b.p);
      ctx.fillStyle = '#ffffff';
      ctx.fillRect(b.x, b.y, b.r, b.r);
    }
    ctx.globalAlpha = 1;

    // Distant hills give the scene a floor at any aspect ratio.
    ctx.fillStyle = '#1a1446';
    ctx.beginPath();
    ctx.moveTo(0, view.h);
    for (var x = 0; x <= view.w; x += 24) {
      ctx.lineTo(x, view.h - 30 - 18 * Math.sin(x / 90) - 10 * Math.sin(x / 37));
    }
    ctx.lineTo(view.w, view.h);
    ctx.fill();

    for (var s = 0; s < stars.length; ++s) {
      var st = stars[s];
      ctx.shadowColor = st.golden ? '#ffd36b' : '#9fc2ff';
      ctx.shadowBlur = 16;
      drawStar(st.x, st.y, st.r, st.spin, st.golden ? '#ffd36b' : '#e8f0ff');
    }
    ctx.shadowBlur = 0;

    for (var p = 0; p < sparks.length; ++p) {
      var sp = sparks[p];
      ctx.globalAlpha = Math.max(0, sp.life / 0.7);
      ctx.fillStyle = sp.golden ? '#ffe39a' : '#bcd4ff';
      ctx.fillRect(sp.x - 1.5, sp.y - 1.5, 3, 3);
    }
    ctx.globalAlpha = 1;

    var by = basketY();
    var grad = ctx.createLinearGradient(0, by, 0, by + basket.h);
    grad.addColorStop(0, '#ffb86b');
    grad.addColorStop(1, '#e2744a');
    ctx.fillStyle = grad;
    roundRect(basket.x - basket.w / 2, by, basket.w, basket.h, 9);
    ctx.fill();
  }

  function roundRect(x, y, w, h, r) {
    ctx.beginPath();
    ctx.moveTo(x + r, y);
    ctx.arcTo(x + w, y, x + w, y + h, r);
    ctx.arcTo(x + w, y + h, x, y + h, r);
    ctx.arcTo(x, y + h, x, y, r);
    ctx.arcTo(x, y, x + w, y, r);
    ctx.closePath();
  }

  var scoreEl = document.getElementById('score');
  var gemsEl = document.getElementById('gem-count');
  var playerEl = document.getElementById('player');

  function renderHud() {
    scoreEl.textContent = String(game.score);
    gemsEl.textContent = String(game.gems);
    playerEl.textContent = game.signedIn ? 'Signed in' : 'Signed out';
    playerEl.setAttribute('data-state', game.signedIn ? 'in' : 'out');
  }

  function setSignedIn(signedIn) {
    game.signedIn = signedIn;
    renderHud();
  }

  function isNotLoggedIn(error) {
    return [error.message, error.reason].indexOf('Not logged in') >= 0;
  }

  function frame(t) {
    var dt = Math.min(0.05, game.lastFrame ? (t - game.lastFrame) / 1000 : 0);
    game.lastFrame = t;
    update(dt, t);
    draw(t);
    renderHud();
    window.requestAnimationFrame(frame);
  }

  // ---- Input ------------------------------------------------------------------------------

  function pointAt(clientX) { basket.targetX = clientX; }
  canvas.addEventListener('pointermove', function (e) { pointAt(e.clientX); });
  canvas.addEventListener('pointerdown', function (e) { pointAt(e.clientX); });
  window.addEventListener('keydown', function (e) {
    if (e.key === 'ArrowLeft') basket.keys = -1;
    if (e.key === 'ArrowRight') basket.keys = 1;
  });
  window.addEventListener('keyup', function (e) {
    if ((e.key === 'ArrowLeft' && basket.keys < 0) || (e.key === 'ArrowRight' && basket.keys > 0)) basket.keys = 0;
  });
  window.addEventListener('resize', resize);

  // ---- Platform panel ---------------------------------------------------------------------

  var logEl = document.getElementById('log');

  // Tokens are credentials: the log shows only their first characters.
  function masked(reply) {
    var copy = Object.assign({}, reply);
    if (typeof copy.token === 'string') copy.token = copy.token.slice(0, 4) + '…';
    return JSON.stringify(copy);
  }

  function log(kind, text) {
    var li = document.createElement('li');
    li.className = kind;
    li.textContent = new Date().toLocaleTimeString() + ' ' + text;
    logEl.insertBefore(li, logEl.firstChild);
    while (logEl.children.length > 60) logEl.removeChild(logEl.lastChild);
  }

  var panel = document.getElementById('panel');
  var toggle = document.getElementById('panel-toggle');
  function setCollapsed(collapsed) {
    panel.classList.toggle('collapsed', collapsed);
    toggle.setAttribute('aria-expanded', String(!collapsed));
    toggle.textContent = collapsed ? 'Platform ▸' : 'Platform ▾';
  }
  toggle.addEventListener('click', function () { setCollapsed(!panel.classList.contains('collapsed')); });
  // On a narrow screen the open panel would cover the basket; autoplay keeps it open to show its log.
  setCollapsed(!autopilot && window.innerWidth < 600);

  function newOrder() {
    return QavoAutoplay.sampleOrder(Date.now());
  }

  var operations = {
    login: function () {
      return bridge.login().then(function (reply) { setSignedIn(true); return reply; });
    },
    logout: function () {
      return bridge.logout().then(function (reply) {
        setSignedIn(false);
        return reply;
      }, function (error) {
        // The platform has no session for the player any more: the badge says so.
        if (isNotLoggedIn(error)) setSignedIn(false);
        throw error;
      });
    },
    pay: function () {
      // A success means the payment was created and the player came back, not that they paid.
      // The sample has no server to hear the outcome from, so in the host it takes the reply.
      return bridge.pay(newOrder()).then(function (reply) {
        if (!bridge.mock) game.gems += 10;
        renderHud();
        return reply;
      });
    },
    recordLogin: function () { return bridge.recordLogin(); },
    recordRegistration: function () { return bridge.recordRegistration(); },
    openExternalBrowser: function () { return bridge.openExternalBrowser(window.location.origin + '/'); },
    init: function () { return bridge.init(); }
  };

  function runOperation(name, button) {
    if (!chooseBridge()) {
      log('err', 'qavoBridge is not loaded');
      return;
    }
    log('info', name);
    if (button) button.disabled = true;
    operations[name]().then(function (reply) {
      log('ok', name + (reply ? ' ' + masked(reply) : ' sent'));
    }, function (error) {
      log('err', name + ' ' + (error.reply ? masked(error.reply) : error.message));
    }).then(function () {
      if (button) button.disabled = false;
    });
  }

  Array.prototype.forEach.call(document.querySelectorAll('[data-op]'), function (button) {
    button.addEventListener('click', function () { runOperation(button.getAttribute('data-op'), button); });
  });

  // ---- Start ------------------------------------------------------------------------------

  resize();
  window.requestAnimationFrame(frame);

  // The whole platform session, shown in the panel and the HUD as it goes; resolves with the
  // final state (QavoAutoplay.run). options.onStep also hears each step.
  function playSession(options) {
    options = options || {};
    document.title = 'autoplay: running';
    return QavoAutoplay.run({
      bridge: chooseBridge(),
      report: function (state) {
        // The title changes with the final report, so a host never sees one without the other.
        if (state.done) document.title = QavoAutoplay.titleOf(state);
        window.qavoAutoplay = state;
      },
      order: newOrder(),
      onStep: function (step) {
        if (step.name === 'login' && step.ok) setSignedIn(true);
        if (step.name === 'pay' && step.ok && !bridge.mock) game.gems += 10;
        if (step.name === 'logout' && step.ok) setSignedIn(false);
        log(step.ok ? 'ok' : 'err', 'autoplay ' + step.name + ': ' + step.detail);
        if (options.onStep) options.onStep(step);
      }
    }).then(function (state) {
      document.title = QavoAutoplay.titleOf(state);
      log(state.ok ? 'ok' : 'err', document.title);
      return state;
    });
  }

  // The host treats the page as a game page once this global object exists.
  window.gameSDK = {
    name: 'Star Catcher',
    version: '1.0.0',
    get bridge() { return chooseBridge(); },
    state: function () {
      return { score: game.score, gems: game.gems, signedIn: game.signedIn, autoplay: autoplayMode,
        mock: bridge ? bridge.mock : mockMode };
    },
    playSession: playSession
  };

  if (autoplayMode) playSession();
})();

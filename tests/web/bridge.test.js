'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');

const { createBridge, createIframeTransport, buildMessageUrl, DEFAULT_TIMEOUTS, ERROR_CODES, isSystemLink } =
  require('../../web/qavo-bridge.js');
const { FakePage, receive, replyCall, flush, isValidCallbackName, SHARED_CASES } = require('./fakeHost.js');

const BRIDGE_FILE = path.join(__dirname, '../../web/qavo-bridge.js');

function setup(extra) {
  const page = new FakePage();
  const bridge = createBridge(page.bridgeOptions(extra));
  return { page, bridge };
}

// Records how a promise settled, without awaiting it.
function track(promise) {
  const state = { settled: false };
  promise.then(
    (value) => Object.assign(state, { settled: true, value }),
    (error) => Object.assign(state, { settled: true, error }));
  return state;
}

test('every operation sends its page message in the host scheme', async (t) => {
  const cases = [
    { call: (b) => b.init(), method: 'qavoInit', params: {} },
    { call: (b) => b.recordLogin(), method: 'qavoRecordLogin', params: {} },
    { call: (b) => b.recordRegistration(), method: 'qavoRecordRegistration', params: {} },
    { call: (b) => b.openExternalBrowser('https://example.com/a?b=c&d=e'), method: 'openExternalBrowser',
      params: { url: 'https://example.com/a?b=c&d=e' } },
    { call: (b) => b.login(), method: 'qavoLogin', answered: true },
    { call: (b) => b.logout(), method: 'qavoLogout', answered: true },
    { call: (b) => b.pay({ orderId: 'o-1' }), method: 'qavoPay', answered: true }
  ];
  for (const c of cases) {
    await t.test(c.method, () => {
      const { page, bridge } = setup();
      c.call(bridge);
      assert.equal(page.sent.length, 1);
      assert.match(page.sent[0], /^webpane:\/\/qavo\?method=[A-Za-z]+&params=[^&]*$/);
      const m = page.last();
      assert.equal(m.scheme, 'webpane');
      assert.equal(m.method, c.method);
      if (c.answered) {
        // The callback is a dotted path the host accepts, leading to a function on the window.
        assert.ok(isValidCallbackName(m.params.callback), m.params.callback);
        const fn = m.params.callback.split('.').reduce((o, k) => o[k], page.window);
        assert.equal(typeof fn, 'function');
      } else {
        assert.deepEqual(m.params, c.params);
      }
    });
  }
});

// The host's own tests hold the host to the same cases (testing/support/page-messages.json).
test('the stand-in host receives and refuses as the host does', async (t) => {
  for (const c of SHARED_CASES.messages) {
    await t.test(c.name, () => {
      const m = receive(c.url);
      assert.equal(m.method, c.method);
      assert.equal(m.text, c.params);
    });
  }
  await t.test('callback names', () => {
    const names = SHARED_CASES.callbackNames;
    for (const name of names.accepted) assert.ok(isValidCallbackName(name), name);
    for (const name of names.refused) assert.ok(!isValidCallbackName(name), name);
    for (const global of names.browserGlobals) {
      assert.ok(!isValidCallbackName(global) && !isValidCallbackName(global + '.rec'), global);
      assert.ok(isValidCallbackName('game.' + global), global);
    }
    for (const segment of names.prototypeSegments) {
      assert.ok(!isValidCallbackName('rec.' + segment) && !isValidCallbackName('game.' + segment + '.rec'), segment);
    }
  });
});

test('pay parameters arrive at the host exactly as sent', async (t) => {
  const values = {
    chinese: '十颗宝石：限时礼包',
    emoji: '💎 gems 🎮',
    apostrophes: "it's the player's 'pack'",
    percent: '100% off, %41 stays, %zz, trailing %',
    ampersandEquals: 'a&b=c&method=qavoLogout',
    plusAndBlanks: 'one + two  three',
    quotesBackslash: 'say "hi" \\ back\\slash \\u0041',
    lineBreaks: 'line1\nline2\r\n\u2028end',
    encodedLooking: '%E4%BD%A0 and %25'
  };
  for (const [name, text] of Object.entries(values)) {
    await t.test(name, () => {
      const { page, bridge } = setup();
      const order = {
        orderId: 'order-' + text,
        callbackUrl: 'https://game.example/cb?x=' + text,
        message: text,
        item: { itemId: 'gem-10', itemName: text, unitPrice: 0.99, quantity: 2, imageUrl: '',
          description: text, currency: 'USD' }
      };
      bridge.pay(order);
      const m = page.last();
      const { callback, ...rest } = m.params;
      assert.deepEqual(rest, order);
      assert.ok(isValidCallbackName(callback), callback);
    });
  }

  await t.test('a callback member in the order does not replace the bridge callback', () => {
    const { page, bridge } = setup();
    bridge.pay({ orderId: 'o', callback: 'alert' });
    assert.notEqual(page.last().params.callback, 'alert');
    assert.match(page.last().params.callback, /^qavoBridge\._reply\./);
  });
});

test('replies resolve the promise of their own request', async () => {
  const { page, bridge } = setup();
  const login = bridge.login();
  const logout = bridge.logout();
  const pay = bridge.pay({ orderId: "o'1" });
  const [mLogin, mLogout, mPay] = page.messages();
  assert.deepEqual([mLogin.method, mLogout.method, mPay.method], ['qavoLogin', 'qavoLogout', 'qavoPay']);

  // Answered out of order, with texts that need escaping inside the reply call.
  page.answer(mPay, { success: true, orderId: "o'1", paymentId: 'p-1', transactionUrl: 'http://127.0.0.1:1/pay/p-1' });
  page.answer(mLogout, { success: true });
  page.answer(mLogin, { success: true, token: "tok'en\\ 令牌 😀\u2028" });

  assert.deepEqual(await login, { success: true, token: "tok'en\\ 令牌 😀\u2028" });
  assert.deepEqual(await logout, { success: true });
  assert.deepEqual(await pay, { success: true, orderId: "o'1", paymentId: 'p-1', transactionUrl: 'http://127.0.0.1:1/pay/p-1' });
  assert.deepEqual(Object.keys(bridge._reply), [], 'answered callbacks are removed');
});

test('a second request of an operation waits until the first is answered', async () => {
  const { page, bridge } = setup();
  const first = track(bridge.login());
  const second = track(bridge.login());
  const logout = track(bridge.logout());

  // Only one login is in flight; another operation is not held up by it.
  assert.deepEqual(page.messages().map((m) => m.method), ['qavoLogin', 'qavoLogout']);
  assert.equal(bridge.pending('login'), 2);

  page.answer(page.messages()[0], { success: false, message: 'cancelled' });
  await flush();
  assert.equal(first.error.message, 'cancelled');
  assert.equal(second.settled, false);

  // The failure of the first started the second, under a callback of its own.
  const [m1, , m2] = page.messages();
  assert.equal(m2.method, 'qavoLogin');
  assert.notEqual(m2.params.callback, m1.params.callback);
  page.answer(m2, { success: true, token: 't2' });
  await flush();
  assert.deepEqual(second.value, { success: true, token: 't2' });
  assert.equal(logout.settled, false);
  assert.equal(bridge.pending('login'), 0);
});

test('requests without a reply resolve once sent, and fail when they cannot be sent', async () => {
  const { page, bridge } = setup();
  assert.equal(await bridge.recordRegistration(), undefined);
  assert.equal(await bridge.recordLogin(), undefined);
  assert.equal(await bridge.init(), undefined);
  assert.deepEqual(page.messages().map((m) => m.method), ['qavoRecordRegistration', 'qavoRecordLogin', 'qavoInit']);

  const failing = createBridge(page.bridgeOptions({ transport: () => { throw new Error('no frame'); } }));
  await assert.rejects(failing.recordLogin(), /no frame/);
  // A login that could not be sent fails and does not block the next one.
  await assert.rejects(failing.login(), /no frame/);
  assert.equal(failing.pending('login'), 0);
});

test('bad input is refused before anything is sent', async () => {
  const { page, bridge } = setup();
  for (const url of ['ftp://example.com', 'javascript:alert(1)', 'example.com', '', 42, 'https://']) {
    await assert.rejects(bridge.openExternalBrowser(url), TypeError, String(url));
  }
  await assert.rejects(bridge.pay(null), TypeError);
  await assert.rejects(bridge.pay({ item: 'gem' }), TypeError);
  await assert.rejects(bridge.login({ timeoutMs: -1 }), TypeError);
  await assert.rejects(bridge.login({ timeoutMs: 'soon' }), TypeError);
  await assert.rejects(bridge.pay(null), { code: 'INVALID_ARGUMENT' });
  await assert.rejects(bridge.openExternalBrowser('ftp://x'), { code: 'INVALID_ARGUMENT' });
  assert.throws(() => createBridge(page.bridgeOptions({ timeouts: { pay: -5 } })), /timeouts\.pay must be/);
  assert.throws(() => createBridge(page.bridgeOptions({ timeoutMs: Infinity })), { code: 'INVALID_ARGUMENT' });
  assert.deepEqual(page.sent, []);
  assert.equal(bridge.pending('login'), 0);
});

test('a request times out, the next one starts, and a late reply is ignored', async () => {
  const { page, bridge } = setup();
  const first = track(bridge.login({ timeoutMs: 5000 }));
  const second = track(bridge.login());
  page.advance(4999);
  await flush();
  assert.equal(first.settled, false);
  assert.equal(page.sent.length, 1);

  page.advance(1);
  await flush();
  assert.equal(first.error.code, 'TIMEOUT');
  assert.equal(first.error.message, 'qavoBridge: login got no reply within 5000 ms');
  assert.equal(page.sent.length, 2, 'the queued login is sent after the timeout');

  // The late answer to the first request neither throws in the page nor settles the second.
  page.answer(page.messages()[0], { success: true, token: 'late' });
  await flush();
  assert.equal(second.settled, false);
  page.answer(page.messages()[1], { success: true, token: 'second' });
  await flush();
  assert.equal(second.value.token, 'second');
  assert.equal(page.timers.length, 0, 'no timer left behind');
});

test('the bridge-wide timeout applies unless a call sets its own, 0 meaning none', async () => {
  const { page, bridge } = setup({ timeoutMs: 1000 });
  const pay = track(bridge.pay({ orderId: 'o' }));
  const logout = track(bridge.logout({ timeoutMs: 0 }));
  page.advance(1000);
  await flush();
  assert.equal(pay.error.code, 'TIMEOUT');
  assert.equal(logout.settled, false);
  assert.equal(page.timers.length, 0);
});

test('an answered request cancels its timer', async () => {
  const { page, bridge } = setup();
  const p = bridge.logout({ timeoutMs: 3000 });
  page.answer(page.last(), { success: true });
  assert.deepEqual(await p, { success: true });
  assert.equal(page.timers.length, 0);
});

// A minimal DOM: enough for the iframe transport.
function fakeDocument() {
  const body = {
    children: [],
    appendChild(node) { node.parentNode = body; body.children.push(node); },
    removeChild(node) { body.children = body.children.filter((n) => n !== node); node.parentNode = null; }
  };
  return {
    body,
    createElement(tag) {
      return { tagName: tag.toUpperCase(), style: {}, attributes: {}, setAttribute(k, v) { this.attributes[k] = v; } };
    }
  };
}

test('the default transport sends each message through a fresh hidden iframe', () => {
  const page = new FakePage();
  page.window.document = fakeDocument();
  page.window.setTimeout = (fn, ms) => { page.timers.push({ at: page.now + ms, fn }); };
  const send = createIframeTransport(page.window, 250);
  const first = buildMessageUrl('qavoRecordLogin', {});
  const second = buildMessageUrl('qavoRecordRegistration', {});
  send(first);
  send(second);
  const frames = page.window.document.body.children;
  assert.deepEqual(frames.map((f) => [f.tagName, f.src, f.style.display]),
    [['IFRAME', first, 'none'], ['IFRAME', second, 'none']]);
  page.advance(249);
  assert.equal(page.window.document.body.children.length, 2);
  page.advance(1);
  assert.equal(page.window.document.body.children.length, 0);
});

test('as a classic script it defines window.qavoBridge, reachable by the host reply call', async () => {
  const win = { document: fakeDocument(), setTimeout: () => 0, clearTimeout: () => {} };
  win.window = win;
  const context = vm.createContext(win);
  vm.runInContext(fs.readFileSync(BRIDGE_FILE, 'utf8'), context, { filename: 'qavo-bridge.js' });
  assert.equal(typeof win.qavoBridge, 'object');
  assert.equal(typeof win.module, 'undefined');

  const p = win.qavoBridge.login();
  const frame = win.document.body.children[0];
  const m = receive(frame.src);
  assert.equal(m.method, 'qavoLogin');
  vm.runInContext(replyCall(m.params.callback, '{"success":true,"token":"abc"}'), context);
  assert.equal((await p).token, 'abc');
});

test('every operation has a default timeout, overridable per bridge and per call', async (t) => {
  // Seconds for login and logout, minutes for pay.
  assert.ok(DEFAULT_TIMEOUTS.login >= 10000 && DEFAULT_TIMEOUTS.login <= 120000);
  assert.ok(DEFAULT_TIMEOUTS.logout >= 5000 && DEFAULT_TIMEOUTS.logout <= 60000);
  assert.ok(DEFAULT_TIMEOUTS.pay >= 5 * 60000);
  const cases = [
    { name: 'defaults', options: {}, expect: DEFAULT_TIMEOUTS },
    { name: 'one for all', options: { timeoutMs: 2000 }, expect: { login: 2000, logout: 2000, pay: 2000 } },
    { name: 'per operation over one for all', options: { timeoutMs: 2000, timeouts: { pay: 0, login: 700 } },
      expect: { login: 700, logout: 2000, pay: 0 } }
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const { page, bridge } = setup(c.options);
      assert.deepEqual(bridge.timeouts(), { ...c.expect });
      const calls = { login: track(bridge.login()), logout: track(bridge.logout()), pay: track(bridge.pay({})) };
      const longest = Math.max(...Object.values(c.expect));
      const ops = ['login', 'logout', 'pay'].filter((op) => c.expect[op] > 0).sort((x, y) => c.expect[x] - c.expect[y]);
      for (const op of ops) {
        const ms = c.expect[op];
        if (page.now < ms) {
          page.advance(ms - 1 - page.now);
          await flush();
          assert.equal(calls[op].settled, false, op + ' still waits just before its timeout');
          page.advance(1);
          await flush();
        }
        assert.equal(calls[op].error.code, 'TIMEOUT', op);
        assert.equal(calls[op].error.name, 'QavoBridgeTimeoutError');
        assert.equal(calls[op].error.operation, op);
        assert.equal(calls[op].error.reply, null);
        assert.equal(calls[op].error.message, 'qavoBridge: ' + op + ' got no reply within ' + ms + ' ms');
      }
      page.advance(longest * 10);
      await flush();
      if (c.expect.pay === 0) assert.equal(calls.pay.settled, false, '0 waits for ever');
    });
  }

  await t.test('a call sets its own', async () => {
    const { page, bridge } = setup();
    const login = track(bridge.login({ timeoutMs: 10 }));
    page.advance(10);
    await flush();
    assert.equal(login.error.code, 'TIMEOUT');
  });
});

test('without timer options the timers are globalThis\'s, so the bridge runs in node', async (t) => {
  t.mock.timers.enable({ apis: ['setTimeout'] });
  // A window without timers of its own, as in node.
  const bridge = createBridge({ window: { qavoHost: {} }, transport: () => {} });
  const login = track(bridge.login());
  t.mock.timers.tick(DEFAULT_TIMEOUTS.login - 1);
  await flush();
  assert.equal(login.settled, false);
  t.mock.timers.tick(1);
  await flush();
  assert.equal(login.error.code, 'TIMEOUT');
});

test('every rejection carries a code; failure replies keep their reply and reason', async (t) => {
  const cases = [
    { name: 'login failure', op: (b) => b.login(), reply: { success: false, message: 'cancelled' },
      code: 'FAILED', message: 'cancelled', reason: null },
    { name: 'login failure in the host\'s words', op: (b) => b.login(),
      reply: { success: false, message: "用户取消了登录 'x'" }, code: 'FAILED', message: "用户取消了登录 'x'", reason: null },
    { name: 'a failure without a message', op: (b) => b.login(), reply: { success: false, message: null },
      code: 'FAILED', message: 'request failed', reason: null },
    { name: 'logout failure', op: (b) => b.logout(), reply: { success: false, message: 'Not logged in' },
      code: 'FAILED', message: 'Not logged in', reason: null },
    { name: 'pay failure', op: (b) => b.pay({ orderId: 'o' }),
      reply: { success: false, error: 'PaymentId or TransactionUrl is empty' },
      code: 'FAILED', message: 'PaymentId or TransactionUrl is empty', reason: null },
    { name: 'pay failure with the platform reason', op: (b) => b.pay({ orderId: '' }),
      reply: { success: false, error: 'PaymentId or TransactionUrl is empty', reason: 'Order id is required' },
      code: 'FAILED', message: 'PaymentId or TransactionUrl is empty', reason: 'Order id is required' },
    { name: 'a payment already under way', op: (b) => b.pay({ orderId: 'o2' }),
      reply: { success: false, error: 'A payment is already in progress' }, code: 'BUSY',
      message: 'A payment is already in progress', reason: null },
    { name: 'logout failure with a reason', op: (b) => b.logout(),
      reply: { success: false, message: 'Logout failed', reason: 'Not logged in' },
      code: 'FAILED', message: 'Logout failed', reason: 'Not logged in' }
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const { page, bridge } = setup();
      const p = c.op(bridge);
      page.answer(page.last(), c.reply);
      const error = await p.then(() => assert.fail('resolved'), (e) => e);
      assert.ok(error instanceof Error);
      assert.deepEqual([error.code, error.name, error.message, error.reason], [c.code, 'QavoBridgeError', c.message, c.reason]);
      assert.deepEqual(error.reply, c.reply);
    });
  }

  await t.test('a reply that is not a JSON object rejects', async () => {
    const { page, bridge } = setup();
    const p = bridge.login();
    const cb = page.last().params.callback.split('.').reduce((o, k) => o[k], page.window);
    cb('[1,2]');
    await assert.rejects(p, /reply is not a JSON object/);
    const q = bridge.login();
    vm.runInContext("window." + page.last().params.callback + "('not json')", page.context);
    await assert.rejects(q, /reply is not valid JSON/);
  });

  await t.test('an unreadable reply, a failing transport, no document', async () => {
    const { page, bridge } = setup();
    const p = bridge.login();
    vm.runInContext('window.' + page.last().params.callback + "('[]')", page.context);
    await assert.rejects(p, { code: 'BAD_REPLY', operation: 'login' });

    const failing = createBridge(page.bridgeOptions({ transport: () => { throw new Error('no frame'); } }));
    await assert.rejects(failing.pay({}), { code: 'SEND_FAILED', message: 'no frame', operation: 'pay' });
    await assert.rejects(failing.recordLogin(), { code: 'SEND_FAILED', operation: null });

    const noDocument = createBridge({ window: {} });
    await assert.rejects(noDocument.logout(), { code: 'NOT_AVAILABLE', operation: 'logout' });
  });
  assert.deepEqual(Object.values(ERROR_CODES).sort(),
    ['BAD_REPLY', 'BUSY', 'FAILED', 'INVALID_ARGUMENT', 'NOT_AVAILABLE', 'SEND_FAILED', 'TIMEOUT']);
});

test('with no host announced, a call that got no reply is not available rather than late', async () => {
  const { page, bridge } = setup();
  delete page.window.qavoHost;
  const login = track(bridge.login({ timeoutMs: 2000 }));
  page.advance(2000);
  await flush();
  assert.equal(login.error.code, 'NOT_AVAILABLE');
  assert.equal(login.error.operation, 'login');
  assert.match(login.error.message, /^qavoBridge: login got no reply within 2000 ms, and no host announced itself/);
  // A host that announced itself late, before the timeout ran out, makes it a plain timeout.
  const logout = track(bridge.logout({ timeoutMs: 2000 }));
  page.window.qavoHost = {};
  page.advance(2000);
  await flush();
  assert.equal(logout.error.code, 'TIMEOUT');
});

test('isAvailable tells whether a host announced itself in the page', () => {
  const { page, bridge } = setup();
  delete page.window.qavoHost;
  assert.equal(bridge.isAvailable(), false);
  page.window.qavoHost = {};
  assert.equal(bridge.isAvailable(), true);
  page.window.qavoHost = 'not an announcement';
  assert.equal(bridge.isAvailable(), false);
  assert.equal(createBridge(page.bridgeOptions({ mock: true })).isAvailable(), true);
});

test('messages carry the key the host gave the page, and only a text key', () => {
  const { page, bridge } = setup();
  bridge.recordLogin();
  page.window.qavoHost = { frameKey: 'k1' };
  bridge.recordLogin();
  page.window.qavoHost = { frameKey: 42 };
  bridge.recordLogin();
  assert.equal(page.sent.length, 3);
  assert.match(page.sent[0], /&params=[^&]*$/);
  assert.equal(page.sent[1], page.sent[0] + '&frameKey=k1');
  assert.equal(page.sent[2], page.sent[0]);
});

test('mock mode answers login, logout and pay in the page and sends nothing', async (t) => {
  function mockSetup(mock, platformOutcomes) {
    const page = new FakePage();
    const outcomes = [];
    const bridge = createBridge(page.bridgeOptions({
      transport: (url) => assert.fail('mock sent ' + url),
      mock: { onPaymentOutcome: (o) => outcomes.push(o), ...mock },
      outcomes: platformOutcomes
    }));
    // Settles a call by stepping the mock's answer time.
    async function settle(promise) {
      const state = track(promise);
      for (let i = 0; i < 10 && !state.settled; ++i) {
        page.advance(250);
        await flush();
      }
      return state;
    }
    return { page, bridge, outcomes, settle };
  }

  await t.test('a session, with both choices on the payment prompt', async () => {
    const choices = ['confirmed', 'cancelled'];
    const { bridge, outcomes, settle } = mockSetup({ prompt: () => Promise.resolve(choices.shift()) });
    assert.equal(bridge.mock, true);
    const login = await settle(bridge.login());
    assert.deepEqual(login.value, { success: true, token: 'mock-token-1' });
    const order = { orderId: "o'1", item: { itemName: 'Gems', unitPrice: '0.99', quantity: 2, currency: 'EUR' } };
    const paid = await settle(bridge.pay(order));
    const cancelled = await settle(bridge.pay({ orderId: 'o2', item: { unitPrice: 5, quantity: 1 } }));
    // Both come back as created-and-returned; only the outcome says which.
    assert.deepEqual(paid.value, { success: true, orderId: "o'1", paymentId: 'mock-pay-1', transactionUrl: 'about:blank#mock-pay-1' });
    assert.equal(cancelled.value.success, true);
    assert.deepEqual(outcomes.map((o) => [o.type, o.orderId, o.paymentId, o.status, o.amount, o.currency]), [
      ['payment.confirmed', "o'1", 'mock-pay-1', 'confirmed', '1.98', 'EUR'],
      ['payment.cancelled', 'o2', 'mock-pay-2', 'cancelled', '5.00', 'USD']
    ]);
    assert.match(outcomes[0].time, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
    assert.deepEqual((await settle(bridge.logout())).value, { success: true });
    // The transport fails the test if anything is sent.
    assert.equal(await bridge.recordLogin(), undefined);
    assert.equal(await bridge.init(), undefined);
  });

  await t.test('failures as the host gives them', async () => {
    const { bridge, settle } = mockSetup({ fail: { login: 'Login cancelled' } });
    const login = await settle(bridge.login());
    assert.deepEqual([login.error.code, login.error.message, login.error.reply],
      ['FAILED', 'Login cancelled', { success: false, message: 'Login cancelled' }]);
    assert.equal((await settle(bridge.logout())).error.message, 'Not logged in');
    const pay = await settle(bridge.pay({ orderId: 'o' }));
    assert.deepEqual(pay.error.reply, { success: false, error: 'Not logged in' });
  });

  await t.test('platform outcomes answer as the host does for them, for their count of calls', async () => {
    const choices = ['confirmed', 'cancelled', 'confirmed'];
    const { bridge, outcomes, settle } = mockSetup({ prompt: () => Promise.resolve(choices.shift()) },
      { login: 'cancelled:1', payment: 'refunded:2' });
    const cancelled = await settle(bridge.login());
    assert.deepEqual([cancelled.error.code, cancelled.error.reply],
      ['FAILED', { success: false, message: 'Login cancelled by the player' }]);
    assert.equal((await settle(bridge.login())).value.success, true);
    for (const orderId of ['a', 'b', 'c']) {
      assert.equal((await settle(bridge.pay({ orderId }))).value.success, true);
    }
    assert.deepEqual(outcomes.map((o) => o.orderId + ' ' + o.type + ' ' + o.status),
      ['a payment.confirmed confirmed', 'a payment.refunded refunded', 'b payment.cancelled cancelled',
        'c payment.confirmed confirmed']);

    const other = mockSetup({}, { login: 'banned:2', payment: 'declined' });
    for (let i = 0; i < 2; ++i) {
      assert.deepEqual((await other.settle(other.bridge.login())).error.reply,
        { success: false, message: 'Account banned' });
    }
    assert.equal((await other.settle(other.bridge.login())).value.success, true);
    const declined = await other.settle(other.bridge.pay({ orderId: 'o' }));
    assert.deepEqual([declined.error.code, declined.error.message, declined.error.reason, declined.error.reply],
      ['FAILED', 'PaymentId or TransactionUrl is empty', 'Payment declined',
        { success: false, error: 'PaymentId or TransactionUrl is empty', reason: 'Payment declined' }]);

    const later = mockSetup({ prompt: () => 'confirmed' }, { payment: 'pending-cancelled' });
    await later.settle(later.bridge.login());
    assert.equal((await later.settle(later.bridge.pay({ orderId: 'p' }))).value.success, true);
    assert.deepEqual(later.outcomes, []);  // still pending when the player is back
    later.page.advance(3000);
    await flush();
    assert.deepEqual(later.outcomes.map((o) => o.orderId + ' ' + o.type), ['p payment.cancelled']);

    // Each payment outcome with the player's choice: the same success reply as from the host, and
    // what the game server hears at once and once a pending payment's 3 s are over.
    for (const [outcome, choice, atOnce, afterPending] of [
      ['pending-confirmed', 'confirmed', [], ['payment.confirmed confirmed']],
      ['pending-cancelled', 'confirmed', [], ['payment.cancelled cancelled']],
      ['pending-confirmed', 'cancelled', ['payment.cancelled cancelled'], []],
      ['refunded', 'confirmed', ['payment.confirmed confirmed', 'payment.refunded refunded'], []]]) {
      const run = mockSetup({ prompt: () => choice }, { payment: outcome });
      await run.settle(run.bridge.login());
      const paid = await run.settle(run.bridge.pay({ orderId: 'q' }));
      const name = outcome + ' ' + choice;
      assert.deepEqual(paid.value,
        { success: true, orderId: 'q', paymentId: 'mock-pay-1', transactionUrl: 'about:blank#mock-pay-1' }, name);
      const heard = () => run.outcomes.map((o) => o.type + ' ' + o.status);
      assert.deepEqual(heard(), atOnce, name);
      run.page.advance(2999);
      await flush();
      assert.deepEqual(heard(), atOnce, name);
      run.page.advance(1);
      await flush();
      assert.deepEqual(heard(), [...atOnce, ...afterPending], name);
      assert.ok(run.outcomes.every((o) => o.paymentId === 'mock-pay-1' && o.orderId === 'q'), name);
    }

    for (const [bad, message] of [
      [{ validate: 'expired' }, 'outcomes: the mock plays outcomes of login and payment, not validate'],
      [{ login: 'declined' }, 'outcomes.login: unknown outcome "declined" (use one of cancelled, banned)'],
      [{ payment: 'late' },
        'outcomes.payment: unknown outcome "late" (use one of declined, pending-confirmed, pending-cancelled, refunded)'],
      [{ payment: 'declined:0' }, 'outcomes.payment: the count must be a whole number >= 1: 0'],
      ['login:banned', 'outcomes must be an object such as { login: "cancelled" }']]) {
      assert.throws(() => mockSetup({}, bad), { message });
    }
  });

  await t.test('timeouts hold for the mock too', async () => {
    const { page, bridge } = mockSetup({ prompt: () => new Promise(() => {}) });
    const login = track(bridge.login());
    page.advance(250);
    await flush();
    assert.equal(login.settled, true);
    const pay = track(bridge.pay({ orderId: 'o' }, { timeoutMs: 1000 }));
    page.advance(1000);
    await flush();
    assert.equal(pay.error.code, 'TIMEOUT');
  });

  await t.test('without a document and without a prompt, pay is not available', async () => {
    const { bridge, settle } = mockSetup({});
    await settle(bridge.login());
    const pay = await settle(bridge.pay({ orderId: 'o' }));
    assert.equal(pay.error.code, 'NOT_AVAILABLE');
  });
});

test('openExternalBrowser takes the links the host hands to the system, and no others', async () => {
  // The host's own table of system links (tests/device/platform/webview/WebViewTest.cpp).
  const cases = [
    ['https://help.game.example/a?b=c', true], ['HTTP://help.game.example', true], ['http://user@[::1]:8080/', true],
    ['mailto:help@game.example', true], ['TEL:+15550100', true], ['sms:+15550100?body=hi', true],
    ['https:///nohost', false], ['http://', false], ['http:relative', false], ['https://user@/x', false],
    ['mailto:', false], ['javascript:alert(1)', false], ['file:///etc/passwd', false], ['data:text/html,hi', false],
    ['intent://scan/#Intent;end', false], ['content://contacts', false], ['ftp://files.example/', false], ['', false]
  ];
  for (const [url, allowed] of cases) {
    assert.equal(isSystemLink(url), allowed, url);
    const { page, bridge } = setup();
    const sent = await bridge.openExternalBrowser(url).then(() => true, (e) => (assert.equal(e.code, 'INVALID_ARGUMENT'), false));
    assert.equal(sent, allowed, url);
    assert.deepEqual(page.messages().map((m) => m.params.url), allowed ? [url] : []);
  }
});

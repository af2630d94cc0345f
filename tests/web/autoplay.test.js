'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');

const { createBridge } = require('../../web/qavo-bridge.js');
const autoplay = require('../../web/sample-game/autoplay.js');
const { FakePage, flush } = require('./fakeHost.js');

const TOKEN = 'secret-token-4f1c';

// A host that answers each message by a rule; a rule returning undefined leaves it unanswered.
function hostWith(rules) {
  const page = new FakePage();
  const bridge = createBridge(page.bridgeOptions({
    transport: (url) => {
      page.sent.push(url);
      const m = page.last();
      const rule = rules[m.method];
      const answer = rule ? rule(m.params) : undefined;
      if (answer) setImmediate(() => page.answer(m, answer));
    }
  }));
  const reports = [];
  const options = {
    bridge,
    report: (s) => reports.push(s),
    setTimeout: (fn, ms) => page.bridgeOptions().setTimeout(fn, ms),
    clearTimeout: (t) => page.bridgeOptions().clearTimeout(t),
    now: () => page.now
  };
  return { page, bridge, reports, options };
}

const happy = {
  qavoLogin: () => ({ success: true, token: TOKEN }),
  qavoPay: (p) => ({ success: true, orderId: p.orderId, paymentId: 'pay-1', transactionUrl: 'http://127.0.0.1:9/pay/pay-1' }),
  qavoLogout: () => ({ success: true })
};

test('a whole session passes and reports each step', async () => {
  const { page, reports, options } = hostWith(happy);
  const result = await autoplay.run(options);

  assert.deepEqual(page.messages().map((m) => m.method),
    ['qavoLogin', 'qavoRecordRegistration', 'qavoRecordLogin', 'qavoPay', 'qavoLogout']);
  assert.equal(result.done, true);
  assert.equal(result.ok, true);
  assert.equal(result.error, null);
  assert.deepEqual(result.steps.map((s) => [s.name, s.ok, s.detail]), [
    ['login', true, 'token received'],
    ['recordRegistration', true, 'sent'],
    ['recordLogin', true, 'sent'],
    ['pay', true, 'paid pay-1'],
    ['logout', true, 'logged out']
  ]);
  assert.equal(autoplay.titleOf(result), 'autoplay: passed');
  // Progress is visible while it runs, and the token never reaches the report.
  assert.deepEqual(reports[0], { done: false, ok: false, steps: [], error: null });
  assert.deepEqual(reports[reports.length - 1], result);
  assert.ok(!JSON.stringify(reports).includes(TOKEN));
  // The pay request carries a whole order.
  const pay = page.messages()[3].params;
  assert.match(pay.orderId, /^sample-/);
  assert.equal(pay.item.currency, 'USD');
  assert.equal(pay.item.quantity, 1);
});

test('a failing step ends the session with its reason', async (t) => {
  const cases = [
    { name: 'login refused', rules: { ...happy, qavoLogin: () => ({ success: false, message: '用户取消登录' }) },
      error: 'login: 用户取消登录', steps: 1 },
    { name: 'login without token', rules: { ...happy, qavoLogin: () => ({ success: true, token: '' }) },
      error: 'login: no token in the login reply', steps: 1 },
    { name: 'payment failed', rules: { ...happy, qavoPay: () => ({ success: false, error: 'Invalid token' }) },
      error: 'pay: Invalid token', steps: 4 },
    { name: 'reply for another order', rules: { ...happy, qavoPay: () => ({ success: true, orderId: 'x', paymentId: 'p', transactionUrl: 'u' }) },
      error: /^pay: the reply names order "x", not "sample-/, steps: 4 },
    { name: 'logout failed', rules: { ...happy, qavoLogout: () => ({ success: false, message: 'Invalid token' }) },
      error: 'logout: Invalid token', steps: 5 }
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const { options } = hostWith(c.rules);
      const result = await autoplay.run(options);
      assert.equal(result.done, true);
      assert.equal(result.ok, false);
      if (c.error instanceof RegExp) assert.match(result.error, c.error);
      else assert.equal(result.error, c.error);
      assert.equal(result.steps.length, c.steps);
      assert.equal(result.steps[c.steps - 1].ok, false);
      assert.equal(autoplay.titleOf(result), 'autoplay: failed: ' + result.error);
    });
  }

  await t.test('no bridge', async () => {
    const result = await autoplay.run({ bridge: undefined });
    assert.deepEqual(result, { done: true, ok: false, steps: [], error: 'qavoBridge is not loaded' });
  });
});

test('a pay reply that never comes fails the session after the pay timeout', async () => {
  const { page, options } = hostWith({ ...happy, qavoPay: () => undefined });
  options.timeouts = { pay: 60000 };
  const running = autoplay.run(options);
  let finished = null;
  running.then((r) => { finished = r; });
  for (let i = 0; i < 10; ++i) await flush();
  assert.equal(page.messages().map((m) => m.method).pop(), 'qavoPay');

  page.advance(59999);
  for (let i = 0; i < 5; ++i) await flush();
  assert.equal(finished, null, 'still waiting just before the timeout');

  page.advance(1);
  const result = await running;
  assert.equal(result.ok, false);
  assert.match(result.error, /^pay: /);
  assert.match(result.error, /60000 ms/);
  assert.equal(page.messages().length, 4, 'logout is not attempted after a stuck payment');
});

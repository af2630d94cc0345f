/*
 * The sample game's self-playing session (?autoplay=1, or gameSDK.playSession() from the host's
 * script autoplay-script.js): log in, record registration and login, buy an item, log out, and
 * report the outcome where a page-only harness can read it:
 *   window.qavoAutoplay = {done, ok, steps, error}
 *   document.title      = "autoplay: passed" | "autoplay: failed: <reason>"
 * Every step has a timeout, so a stuck step fails the session instead of hanging it.
 */
(function (root, factory) {
  'use strict';
  var api = factory();
  if (typeof module === 'object' && module && module.exports) {
    module.exports = api;
  }
  if (root && typeof root.document === 'object' && root.document) {
    root.QavoAutoplay = api;
  }
})(typeof window !== 'undefined' ? window : typeof globalThis !== 'undefined' ? globalThis : this, function () {
  'use strict';

  var DEFAULT_TIMEOUTS = {
    login: 30000,
    record: 5000,
    // The pay reply comes only after the payment page was shown, confirmed and closed.
    pay: 90000,
    logout: 30000
  };

  function sampleOrder(now) {
    return {
      orderId: 'sample-' + now + '-' + Math.floor(Math.random() * 1e6),
      callbackUrl: '',
      message: '星星收集者：宝石礼包',
      item: {
        itemId: 'gem-pack-10',
        itemName: '10 颗宝石 💎',
        unitPrice: 0.99,
        quantity: 1,
        imageUrl: '',
        description: "A handful of gems for the catcher's basket",
        currency: 'USD'
      }
    };
  }

  function withTimeout(promise, ms, what, timers) {
    return new Promise(function (resolve, reject) {
      var timer = timers.set(function () {
        reject(new Error(what + ' timed out after ' + ms + ' ms'));
      }, ms);
      promise.then(function (value) {
        timers.clear(timer);
        resolve(value);
      }, function (error) {
        timers.clear(timer);
        reject(error);
      });
    });
  }

  /**
   * Runs the session.
   * options.bridge      the qavoBridge to use (required)
   * options.report      function(state) called with the state after every change
   * options.timeouts    per step kind: login, record, pay, logout (ms)
   * options.order       the order to pay (default: a sample gem pack with a fresh order id)
   * options.setTimeout / options.clearTimeout / options.now   for tests
   * options.onStep      function(step) after each step, for the game's own log
   * Resolves with the final state; never rejects.
   */
  function run(options) {
    options = options || {};
    var bridge = options.bridge;
    var report = options.report || function () {};
    var timeouts = Object.assign({}, DEFAULT_TIMEOUTS, options.timeouts || {});
    var now = options.now || function () { return Date.now(); };
    var timers = {
      set: options.setTimeout || function (fn, ms) { return setTimeout(fn, ms); },
      clear: options.clearTimeout || function (id) { clearTimeout(id); }
    };
    var state = { done: false, ok: false, steps: [], error: null };
    var order = options.order || sampleOrder(now());

    function publish() {
      report(JSON.parse(JSON.stringify(state)));
    }

    function step(name, ms, action, check) {
      var started = now();
      return withTimeout(Promise.resolve().then(action), ms, name, timers).then(function (value) {
        return { value: value, detail: check ? check(value) : 'sent' };
      }).then(function (outcome) {
        var entry = { name: name, ok: true, ms: now() - started, detail: outcome.detail };
        state.steps.push(entry);
        if (options.onStep) options.onStep(entry);
        publish();
        return outcome.value;
      }, function (error) {
        var message = error && error.message ? error.message : String(error);
        var entry = { name: name, ok: false, ms: now() - started, detail: message };
        state.steps.push(entry);
        if (options.onStep) options.onStep(entry);
        publish();
        throw new Error(name + ': ' + message);
      });
    }

    function expect(condition, text) {
      if (!condition) throw new Error(text);
    }

    publish();
    var session = Promise.resolve().then(function () {
      expect(bridge && typeof bridge.login === 'function', 'qavoBridge is not loaded');
    }).then(function () {
      return step('login', timeouts.login, function () {
        return bridge.login({ timeoutMs: timeouts.login });
      }, function (reply) {
        // The token itself stays out of the report: the host prints it.
        expect(typeof reply.token === 'string' && reply.token !== '', 'no token in the login reply');
        return 'token received';
      });
    }).then(function () {
      return step('recordRegistration', timeouts.record, function () { return bridge.recordRegistration(); });
    }).then(function () {
      return step('recordLogin', timeouts.record, function () { return bridge.recordLogin(); });
    }).then(function () {
      return step('pay', timeouts.pay, function () {
        return bridge.pay(order, { timeoutMs: timeouts.pay });
      }, function (reply) {
        expect(reply.orderId === order.orderId,
          'the reply names order ' + JSON.stringify(reply.orderId) + ', not ' + JSON.stringify(order.orderId));
        expect(typeof reply.paymentId === 'string' && reply.paymentId !== '', 'no paymentId in the pay reply');
        expect(typeof reply.transactionUrl === 'string' && reply.transactionUrl !== '', 'no transactionUrl in the pay reply');
        return 'paid ' + reply.paymentId;
      });
    }).then(function () {
      return step('logout', timeouts.logout, function () {
        return bridge.logout({ timeoutMs: timeouts.logout });
      }, function () { return 'logged out'; });
    });

    return session.then(function () {
      state.ok = true;
    }, function (error) {
      state.ok = false;
      state.error = error.message;
    }).then(function () {
      state.done = true;
      publish();
      return JSON.parse(JSON.stringify(state));
    });
  }

  // The page title the host and its screenshots show for a finished session.
  function titleOf(state) {
    return state.ok ? 'autoplay: passed' : 'autoplay: failed: ' + state.error;
  }

  return { run: run, titleOf: titleOf, sampleOrder: sampleOrder, DEFAULT_TIMEOUTS: DEFAULT_TIMEOUTS };
});

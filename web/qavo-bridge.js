/*
 * qavo-bridge.js: the page side of the game app host's message protocol.
 *
 * A game page asks the host for platform services by navigating to
 *   webpane://qavo?method=<name>&params=<encodeURIComponent(JSON of one object)>
 * and the host answers login, logout and pay by running
 *   window.<callback>('<reply JSON>')
 * This file turns that into promises. No build step, no dependencies: load it with a classic
 * <script> (it defines window.qavoBridge), require() it (CommonJS), or import qavo-bridge.mjs
 * (ES module). createBridge({ mock: true }) answers locally, for a page opened in a plain browser.
 */
(function (root, factory) {
  'use strict';
  var api = factory();
  if (typeof module === 'object' && module && module.exports) {
    module.exports = api;
  }
  // qavo-bridge.mjs picks the API up here after importing this file for its side effect.
  if (typeof globalThis !== 'undefined' && typeof Symbol === 'function') {
    globalThis[Symbol.for('qavo-bridge')] = api;
  }
  // In a page, the default bridge lives at window.qavoBridge: the host's reply calls reach it
  // through that name (window.qavoBridge._reply.<key>).
  if (root && typeof root.document === 'object' && root.document && !root.qavoBridge) {
    api.createBridge({ window: root });
  }
})(typeof window !== 'undefined' ? window : typeof globalThis !== 'undefined' ? globalThis : this, function () {
  'use strict';

  var VERSION = '1.1.0';
  var DEFAULT_SCHEME = 'webpane';
  var DEFAULT_GLOBAL_NAME = 'qavoBridge';
  // The object a host defines in the page before the page's own scripts run.
  var HOST_GLOBAL = 'qavoHost';
  // How long a message iframe stays in the document: the host decides on the navigation
  // asynchronously, and removing the frame at once could cancel it before the host sees it.
  var IFRAME_LINGER_MS = 1000;
  // Reply timeouts. Login and logout are answered once the platform answers; a payment only
  // after the player has been to the payment page and come back to the game.
  var DEFAULT_TIMEOUTS = Object.freeze({ login: 60 * 1000, logout: 15 * 1000, pay: 15 * 60 * 1000 });
  // How long the mock takes to answer login and logout, like a quick network.
  var MOCK_DELAY_MS = 250;

  var ERROR_CODES = Object.freeze({
    TIMEOUT: 'TIMEOUT',
    FAILED: 'FAILED',
    BUSY: 'BUSY',
    NOT_AVAILABLE: 'NOT_AVAILABLE',
    INVALID_ARGUMENT: 'INVALID_ARGUMENT',
    BAD_REPLY: 'BAD_REPLY',
    SEND_FAILED: 'SEND_FAILED'
  });

  // Failure texts with which the host says that the operation is already under way.
  var BUSY_TEXTS = ['A payment is already in progress'];

  var IDENTIFIER = /^[A-Za-z_$][A-Za-z0-9_$]*$/;

  // Operations the host answers, with their page message names.
  var ANSWERED = {
    login: { method: 'qavoLogin' },
    logout: { method: 'qavoLogout' },
    pay: { method: 'qavoPay' }
  };

  /**
   * The host's rule for links it hands to the system: an http or https address with a host, or
   * a mailto:, tel: or sms: link. Never javascript:, file:, data:, intent:, content: or others.
   */
  function isSystemLink(url) {
    var match = typeof url === 'string' && /^([A-Za-z][A-Za-z0-9+.-]*):([\s\S]*)$/.exec(url);
    if (!match) {
      return false;
    }
    var scheme = match[1].toLowerCase();
    var rest = match[2];
    if (scheme === 'http' || scheme === 'https') {
      if (rest.slice(0, 2) !== '//') {
        return false;
      }
      var authority = rest.slice(2).split(/[\/?#]/)[0];
      authority = authority.slice(authority.lastIndexOf('@') + 1);
      var host = authority.charAt(0) === '[' ? authority.slice(0, authority.indexOf(']') + 1) : authority.split(':')[0];
      return host !== '';
    }
    return (scheme === 'mailto' || scheme === 'tel' || scheme === 'sms') && rest !== '';
  }

  function isPlainObject(value) {
    return value !== null && typeof value === 'object' && !Array.isArray(value);
  }

  /**
   * Every rejection of a bridge call is one of these: `code` is one of ERROR_CODES, `reply` the
   * host's parsed failure reply (null when there is none), `reason` the platform's own message
   * when the host passed one on.
   */
  function bridgeError(code, message, details) {
    details = details || {};
    var error = new Error(message);
    error.name = code === ERROR_CODES.TIMEOUT ? 'QavoBridgeTimeoutError' : 'QavoBridgeError';
    error.code = code;
    error.operation = details.operation || null;
    error.reply = details.reply || null;
    error.reason = typeof details.reason === 'string' ? details.reason : null;
    if (details.cause !== undefined) {
      error.cause = details.cause;
    }
    return error;
  }

  // Bad input stays a TypeError, with a code like every other rejection.
  function argumentError(message) {
    var error = new TypeError(message);
    error.code = ERROR_CODES.INVALID_ARGUMENT;
    return error;
  }

  /**
   * The message URL for one request. The host form-URL decodes the arguments and then
   * percent-decodes `params` once more, so a "%" left in the JSON text would be decoded a second
   * time ("100%41" would arrive as "100A"). "%" can only occur inside JSON strings, where the
   * escape \u0025 means the same character, so writing it that way makes the second decoding a
   * no-op and every value arrives exactly as sent.
   */
  function buildMessageUrl(method, params, scheme) {
    var json = JSON.stringify(params === undefined ? {} : params);
    if (typeof json !== 'string') {
      throw argumentError('params must be a JSON object');
    }
    json = json.replace(/%/g, '\\u0025');
    return (scheme || DEFAULT_SCHEME) + '://qavo?method=' + encodeURIComponent(method) +
      '&params=' + encodeURIComponent(json);
  }

  function timersOf(win) {
    var owner = win && typeof win.setTimeout === 'function' ? win : globalThis;
    return {
      set: function (fn, ms) { return owner.setTimeout(fn, ms); },
      clear: function (id) { return owner.clearTimeout(id); }
    };
  }

  /**
   * The default transport: a fresh hidden iframe per message. Repeated location.href sets in
   * one task are coalesced by the browser into the last one; separate frames are not.
   */
  function createIframeTransport(win, lingerMs) {
    var linger = typeof lingerMs === 'number' ? lingerMs : IFRAME_LINGER_MS;
    return function iframeTransport(url) {
      var doc = win && win.document;
      if (!doc) {
        throw bridgeError(ERROR_CODES.NOT_AVAILABLE, 'qavoBridge: no document to send the message from');
      }
      var frame = doc.createElement('iframe');
      frame.style.display = 'none';
      frame.setAttribute('aria-hidden', 'true');
      frame.src = url;
      (doc.body || doc.documentElement).appendChild(frame);
      timersOf(win).set(function () {
        if (frame.parentNode) {
          frame.parentNode.removeChild(frame);
        }
      }, linger);
    };
  }

  // Reads one reply: the host passes the JSON text as a string; an object is accepted too.
  function parseReply(raw, operation) {
    if (isPlainObject(raw)) {
      return raw;
    }
    var details = { operation: operation };
    if (typeof raw !== 'string') {
      throw bridgeError(ERROR_CODES.BAD_REPLY, 'qavoBridge: reply is not JSON text', details);
    }
    var reply;
    try {
      reply = JSON.parse(raw);
    } catch (e) {
      throw bridgeError(ERROR_CODES.BAD_REPLY, 'qavoBridge: reply is not valid JSON: ' + e.message, details);
    }
    if (!isPlainObject(reply)) {
      throw bridgeError(ERROR_CODES.BAD_REPLY, 'qavoBridge: reply is not a JSON object', details);
    }
    return reply;
  }

  function failureText(reply) {
    var text = typeof reply.message === 'string' ? reply.message
      : typeof reply.error === 'string' ? reply.error : null;
    return text !== null && text !== '' ? text : 'request failed';
  }

  function failureError(reply, operation) {
    var text = failureText(reply);
    var reason = typeof reply.reason === 'string' ? reply.reason : null;
    var busy = BUSY_TEXTS.indexOf(text) >= 0 || BUSY_TEXTS.indexOf(reason) >= 0;
    return bridgeError(busy ? ERROR_CODES.BUSY : ERROR_CODES.FAILED, text,
      { operation: operation, reply: reply, reason: reason });
  }

  // A timeout in ms: a finite number >= 0, 0 meaning none; undefined when not given.
  function checkTimeout(ms, what) {
    if (ms === undefined || ms === null) {
      return undefined;
    }
    if (typeof ms !== 'number' || !(ms >= 0) || ms === Infinity) {
      throw argumentError(what + ' must be a finite number >= 0');
    }
    return ms;
  }

  function callTimeout(callOptions) {
    if (callOptions === undefined || callOptions === null) {
      return undefined;
    }
    if (!isPlainObject(callOptions)) {
      throw argumentError('options must be an object');
    }
    return checkTimeout(callOptions.timeoutMs, 'timeoutMs');
  }

  // The bridge's timeout per operation: timeouts[op], else timeoutMs, else the default.
  function bridgeTimeouts(options) {
    var all = checkTimeout(options.timeoutMs, 'timeoutMs');
    var own = options.timeouts;
    if (own !== undefined && own !== null && !isPlainObject(own)) {
      throw argumentError('timeouts must be an object');
    }
    var result = {};
    Object.keys(ANSWERED).forEach(function (operation) {
      var ms = own ? checkTimeout(own[operation], 'timeouts.' + operation) : undefined;
      result[operation] = ms !== undefined ? ms : all !== undefined ? all : DEFAULT_TIMEOUTS[operation];
    });
    return result;
  }

  // ---- Mock mode ---------------------------------------------------------------------------

  function amountText(order) {
    var item = order.item || {};
    var price = Number(item.unitPrice === undefined ? 0 : item.unitPrice);
    var quantity = Number(item.quantity === undefined ? 0 : item.quantity);
    var currency = item.currency === undefined ? 'USD' : item.currency === null ? '' : String(item.currency);
    var total = isFinite(price) && isFinite(quantity) ? (price * quantity).toFixed(2) : String(item.unitPrice);
    return { amount: total, currency: currency, text: (total + ' ' + currency).trim() };
  }

  function styled(doc, tag, css, text) {
    var node = doc.createElement(tag);
    node.setAttribute('style', css);
    if (text !== undefined) {
      node.textContent = text;
    }
    return node;
  }

  /**
   * The mock's payment page: a dialog over the game with Confirm and Cancel. Resolves with
   * "confirmed" or "cancelled" once the player chose; Escape cancels.
   */
  function showPaymentPrompt(win, order) {
    var doc = win && win.document;
    if (!doc || typeof doc.createElement !== 'function') {
      return Promise.reject(bridgeError(ERROR_CODES.NOT_AVAILABLE,
        'qavoBridge mock: no document to show the payment prompt in (give mock.prompt)', { operation: 'pay' }));
    }
    var item = order.item || {};
    var money = amountText(order);
    return new Promise(function (resolve) {
      var overlay = styled(doc, 'div', 'position:fixed;inset:0;z-index:2147483647;display:flex;' +
        'align-items:center;justify-content:center;background:rgba(0,0,0,0.55);' +
        'font:15px/1.4 system-ui,sans-serif;');
      overlay.setAttribute('data-qavo-mock', 'payment');
      var box = styled(doc, 'div', 'background:#fff;color:#1b1f2e;border-radius:12px;padding:20px 22px;' +
        'min-width:260px;max-width:min(420px,calc(100vw - 32px));box-shadow:0 12px 40px rgba(0,0,0,0.4);');
      box.setAttribute('role', 'dialog');
      box.setAttribute('aria-modal', 'true');
      box.setAttribute('aria-labelledby', 'qavo-mock-payment-title');
      var title = styled(doc, 'h2', 'margin:0 0 8px;font-size:18px;', 'Test payment');
      title.id = 'qavo-mock-payment-title';
      box.appendChild(title);
      box.appendChild(styled(doc, 'p', 'margin:0 0 10px;color:#5a6072;font-size:13px;',
        'Mock mode: nothing is charged and nothing leaves this page.'));
      var name = item.itemName || item.itemId || order.message || 'Item';
      box.appendChild(styled(doc, 'p', 'margin:0;font-weight:600;', String(name)));
      var amount = styled(doc, 'p', 'margin:4px 0;font-size:22px;font-weight:700;', money.text);
      amount.setAttribute('data-qavo-mock', 'amount');
      box.appendChild(amount);
      box.appendChild(styled(doc, 'p', 'margin:0 0 14px;color:#5a6072;font-size:12px;word-break:break-all;',
        'Order ' + String(order.orderId === undefined ? '' : order.orderId)));
      var row = styled(doc, 'div', 'display:flex;gap:10px;justify-content:flex-end;');
      var cancel = styled(doc, 'button', 'padding:8px 16px;border-radius:8px;border:1px solid #c5c9d6;' +
        'background:#fff;color:#1b1f2e;font:inherit;cursor:pointer;', 'Cancel');
      cancel.type = 'button';
      cancel.setAttribute('data-qavo-mock', 'cancel');
      var confirm = styled(doc, 'button', 'padding:8px 16px;border-radius:8px;border:0;background:#2f6df6;' +
        'color:#fff;font:inherit;font-weight:600;cursor:pointer;', 'Confirm');
      confirm.type = 'button';
      confirm.setAttribute('data-qavo-mock', 'confirm');
      row.appendChild(cancel);
      row.appendChild(confirm);
      box.appendChild(row);
      overlay.appendChild(box);

      function done(outcome) {
        doc.removeEventListener('keydown', onKey, true);
        if (overlay.parentNode) {
          overlay.parentNode.removeChild(overlay);
        }
        resolve(outcome);
      }
      function onKey(event) {
        if (event.key === 'Escape') {
          event.preventDefault();
          done('cancelled');
        }
      }
      confirm.addEventListener('click', function () { done('confirmed'); });
      cancel.addEventListener('click', function () { done('cancelled'); });
      doc.addEventListener('keydown', onKey, true);
      (doc.body || doc.documentElement).appendChild(overlay);
      if (typeof confirm.focus === 'function') {
        confirm.focus();
      }
    });
  }

  // The platform outcomes the mock plays, with the replies the host gives for them.
  var MOCK_OUTCOMES = {
    login: {
      cancelled: { success: false, message: 'Login cancelled by the player' },
      banned: { success: false, message: 'Account banned' }
    },
    payment: {
      declined: { success: false, error: 'PaymentId or TransactionUrl is empty', reason: 'Payment declined' },
      'pending-confirmed': null,  // created as usual; a confirmed payment is confirmed later
      'pending-cancelled': null,  // ... or cancelled later
      refunded: null  // created as usual; a confirmed payment is then refunded
    }
  };
  // How long a pending payment stays pending after the player confirmed it, as in the sandbox.
  var MOCK_PENDING_MS = 3000;

  /**
   * Reads { login|payment: "NAME" or "NAME:N" }, as qavo-sandbox --outcome takes them: the next
   * N calls (default: every call) have that outcome. Returns a function(endpoint) that takes
   * the outcome of one call, or null.
   */
  function mockOutcomes(outcomes) {
    if (outcomes === undefined || outcomes === null) {
      return function () { return null; };
    }
    if (!isPlainObject(outcomes)) {
      throw argumentError('outcomes must be an object such as { login: "cancelled" }');
    }
    var left = {};
    Object.keys(outcomes).forEach(function (endpoint) {
      var known = MOCK_OUTCOMES[endpoint];
      if (!known || !Object.prototype.hasOwnProperty.call(MOCK_OUTCOMES, endpoint)) {
        throw argumentError('outcomes: the mock plays outcomes of login and payment, not ' + endpoint);
      }
      var parts = String(outcomes[endpoint]).split(':');
      var name = parts[0];
      if (parts.length > 2 || !Object.prototype.hasOwnProperty.call(known, name)) {
        throw argumentError('outcomes.' + endpoint + ': unknown outcome "' + outcomes[endpoint] + '" (use one of ' +
          Object.keys(known).join(', ') + ')');
      }
      var count = parts.length === 2 ? Number(parts[1]) : 0;
      if (parts.length === 2 && !(Number.isInteger(count) && count >= 1)) {
        throw argumentError('outcomes.' + endpoint + ': the count must be a whole number >= 1: ' + parts[1]);
      }
      left[endpoint] = { name: name, count: count };
    });
    return function take(endpoint) {
      var outcome = left[endpoint];
      if (!outcome) {
        return null;
      }
      if (outcome.count > 0 && --outcome.count === 0) {
        delete left[endpoint];
      }
      return outcome.name;
    };
  }

  /**
   * A stand-in for the host inside the page: answers login, logout and pay as the host would,
   * sends nothing anywhere.
   * mock.delayMs            answer time of login and logout (default 250)
   * mock.token              the login token (default "mock-token-<n>")
   * mock.fail               { login|logout|pay: text }: answer that operation with this failure
   * mock.prompt             function(order) -> "confirmed" | "cancelled" (or a promise of it);
   *                         default: a dialog in the page
   * mock.onPaymentOutcome   function({type, paymentId, orderId, status, amount, currency, time}):
   *                         what the game server would learn from the payment callback, in
   *                         the members of the callback's body
   * mock.openUrl            function(url) for openExternalBrowser (default: window.open)
   * outcomes                platform outcomes, see mockOutcomes (createBridge's options.outcomes)
   */
  function createMockHost(win, mock, timers, outcomes) {
    mock = isPlainObject(mock) ? mock : {};
    var takeOutcome = mockOutcomes(outcomes);
    var delay = checkTimeout(mock.delayMs, 'mock.delayMs');
    delay = delay === undefined ? MOCK_DELAY_MS : delay;
    var fail = isPlainObject(mock.fail) ? mock.fail : {};
    var prompt = typeof mock.prompt === 'function' ? mock.prompt : function (order) { return showPaymentPrompt(win, order); };
    var signedIn = false;
    var logins = 0;
    var payments = 0;

    function later(fn) {
      timers.set(fn, delay);
    }

    function failed(operation, member) {
      var reply = { success: false };
      reply[member] = String(fail[operation]);
      return reply;
    }

    function reportOutcome(outcome) {
      if (typeof mock.onPaymentOutcome !== 'function') {
        return;
      }
      try {
        mock.onPaymentOutcome(outcome);
      } catch (e) {
        // The game's handler must not cost the page its reply; its error still shows.
        timers.set(function () { throw e; }, 0);
      }
    }

    var handlers = {
      qavoLogin: function (params, answer) {
        later(function () {
          if (fail.login !== undefined) {
            answer(failed('login', 'message'));
            return;
          }
          var outcome = takeOutcome('login');
          if (outcome) {
            answer(MOCK_OUTCOMES.login[outcome]);
            return;
          }
          signedIn = true;
          logins += 1;
          answer({ success: true, token: typeof mock.token === 'string' ? mock.token : 'mock-token-' + logins });
        });
      },
      qavoLogout: function (params, answer) {
        later(function () {
          if (fail.logout !== undefined) {
            answer(failed('logout', 'message'));
          } else if (!signedIn) {
            answer({ success: false, message: 'Not logged in' });
          } else {
            signedIn = false;
            answer({ success: true });
          }
        });
      },
      qavoPay: function (order, answer) {
        if (fail.pay !== undefined) {
          later(function () { answer(failed('pay', 'error')); });
          return;
        }
        if (!signedIn) {
          later(function () { answer({ success: false, error: 'Not logged in' }); });
          return;
        }
        var platformOutcome = takeOutcome('payment');
        if (platformOutcome === 'declined') {
          later(function () { answer(MOCK_OUTCOMES.payment.declined); });
          return;
        }
        payments += 1;
        var paymentId = 'mock-pay-' + payments;
        var orderId = order.orderId === undefined ? '' : String(order.orderId);
        Promise.resolve().then(function () { return prompt(order); }).then(function (outcome) {
          var money = amountText(order);
          var status = outcome === 'confirmed' ? 'confirmed' : 'cancelled';
          function report(each) {
            reportOutcome({
              type: 'payment.' + each,
              paymentId: paymentId,
              orderId: orderId,
              status: each,
              amount: money.amount,
              currency: money.currency,
              time: new Date().toISOString()
            });
          }
          var pending = /^pending-/.test(platformOutcome || '') && status === 'confirmed';
          if (pending) {
            timers.set(function () { report(platformOutcome.slice('pending-'.length)); }, MOCK_PENDING_MS);
          } else {
            report(status);
            if (platformOutcome === 'refunded' && status === 'confirmed') {
              report('refunded');
            }
          }
          // As from the host: created, and the player came back, whatever they chose.
          answer({ success: true, orderId: orderId, paymentId: paymentId, transactionUrl: 'about:blank#' + paymentId });
        }, function (error) {
          answer(error && error.code ? error : bridgeError(ERROR_CODES.FAILED,
            error && error.message ? error.message : String(error), { operation: 'pay', cause: error }));
        });
      },
      openExternalBrowser: function (params) {
        if (typeof mock.openUrl === 'function') {
          mock.openUrl(params.url);
        } else if (win && typeof win.open === 'function') {
          win.open(params.url, '_blank', 'noopener');
        }
      }
    };

    return function mockHost(method, params, answer) {
      // The host reads a copy decoded from JSON, never the page's own objects.
      var copy = JSON.parse(JSON.stringify(params === undefined ? {} : params));
      var handler = handlers[method];
      if (handler) {
        handler(copy, answer);
      }
    };
  }

  // ---- The bridge --------------------------------------------------------------------------

  /**
   * Creates a bridge.
   * options.window       the page's window (default: the global window)
   * options.globalName   where the bridge is reachable from the window (default "qavoBridge");
   *                      the host calls back into window.<globalName>._reply.<key>
   * options.transport    function(url) sending one message (default: a hidden iframe)
   * options.scheme       the host's message scheme (default "webpane")
   * options.timeouts     { login, logout, pay }: reply timeouts in ms, 0 = wait for ever
   *                      (default 60 s, 15 s and 15 min)
   * options.timeoutMs    one reply timeout for all three, where timeouts does not name one
   * options.mock         true or mock settings (see createMockHost): answer locally
   * options.outcomes     with mock: platform outcomes, e.g. { login: "cancelled", payment: "declined:1" }
   * options.setTimeout / options.clearTimeout   timers (default: globalThis's)
   */
  function createBridge(options) {
    options = options || {};
    var win = options.window || (typeof window !== 'undefined' ? window : undefined);
    var globalName = options.globalName || DEFAULT_GLOBAL_NAME;
    if (!IDENTIFIER.test(globalName)) {
      throw argumentError('globalName must be a JavaScript identifier: ' + globalName);
    }
    var scheme = options.scheme || DEFAULT_SCHEME;
    var timeouts = bridgeTimeouts(options);
    var timers = {
      set: options.setTimeout || function (fn, ms) { return globalThis.setTimeout(fn, ms); },
      clear: options.clearTimeout || function (id) { return globalThis.clearTimeout(id); }
    };
    var mockHost = options.mock ? createMockHost(win, options.mock, timers, options.outcomes) : null;
    var transport = options.transport || createIframeTransport(win, options.iframeLingerMs);

    var nextKey = 1;
    var queues = { login: [], logout: [], pay: [] };
    var busy = { login: false, logout: false, pay: false };
    var reply = {};

    // Sends one message; the mock answers an answered request through `onAnswer`.
    function send(method, params, onAnswer) {
      if (mockHost) {
        mockHost(method, params, onAnswer || function () {});
        return;
      }
      var url = buildMessageUrl(method, params, scheme);
      // The host's key for this page shows that the message comes from the page itself, not from
      // a frame of another origin inside it.
      var host = win && win[HOST_GLOBAL];
      if (isPlainObject(host) && typeof host.frameKey === 'string' && host.frameKey !== '') {
        url += '&frameKey=' + encodeURIComponent(host.frameKey);
      }
      try {
        transport(url);
      } catch (e) {
        if (e && e.code && e.name === 'QavoBridgeError') {
          throw e;
        }
        throw bridgeError(ERROR_CODES.SEND_FAILED, e && e.message ? e.message : String(e), { cause: e });
      }
    }

    // Starts the next queued request of an operation, if the operation is idle.
    function pump(operation) {
      if (busy[operation] || queues[operation].length === 0) {
        return;
      }
      busy[operation] = true;
      start(operation, queues[operation].shift());
    }

    function start(operation, request) {
      var key = operation + nextKey++;
      var settled = false;
      var timer = null;

      function settle(fn, value) {
        if (settled) {
          return;
        }
        settled = true;
        if (timer !== null) {
          timers.clear(timer);
        }
        fn(value);
        busy[operation] = false;
        pump(operation);
      }

      reply[key] = function (raw) {
        delete reply[key];
        var parsed;
        try {
          parsed = parseReply(raw, operation);
        } catch (e) {
          settle(request.reject, e);
          return;
        }
        if (parsed.success === true) {
          settle(request.resolve, parsed);
        } else {
          settle(request.reject, failureError(parsed, operation));
        }
      };

      var params = { callback: globalName + '._reply.' + key };
      var extra = request.params || {};
      Object.keys(extra).forEach(function (name) {
        if (name !== 'callback') {
          params[name] = extra[name];
        }
      });

      // The mock's answer: a reply, which takes the host's road through the JSON text, or an
      // Error when it could not answer at all.
      function onMockAnswer(answer) {
        if (answer instanceof Error) {
          delete reply[key];
          settle(request.reject, answer);
          return;
        }
        var fn = reply[key];
        if (fn) {
          fn(JSON.stringify(answer));
        }
      }

      try {
        send(ANSWERED[operation].method, params, onMockAnswer);
      } catch (e) {
        delete reply[key];
        if (e && !e.operation && e.name === 'QavoBridgeError') {
          e.operation = operation;
        }
        settle(request.reject, e);
        return;
      }

      var ms = request.timeoutMs === undefined ? timeouts[operation] : request.timeoutMs;
      if (ms > 0 && !settled) {
        timer = timers.set(function () {
          timer = null;
          // A late reply may still come; it is swallowed so the page sees no error for it.
          reply[key] = function () { delete reply[key]; };
          var text = 'qavoBridge: ' + operation + ' got no reply within ' + ms + ' ms';
          // By now a host would have announced itself: without one nobody was there to answer.
          settle(request.reject, isHostHere()
            ? bridgeError(ERROR_CODES.TIMEOUT, text, { operation: operation })
            : bridgeError(ERROR_CODES.NOT_AVAILABLE, text + ', and no host announced itself in this page ' +
                '(outside the host, use createBridge({ mock: true }))', { operation: operation }));
        }, ms);
      }
    }

    function request(operation, params, callOptions) {
      return new Promise(function (resolve, reject) {
        var timeoutMs = callTimeout(callOptions);
        queues[operation].push({
          params: params,
          timeoutMs: timeoutMs,
          resolve: resolve,
          reject: reject
        });
        pump(operation);
      });
    }

    // Requests the host does not answer: done once the message is sent.
    function notify(method, params) {
      return new Promise(function (resolve) {
        send(method, params || {});
        resolve();
      });
    }

    function isHostHere() {
      return Boolean(mockHost) || Boolean(win && isPlainObject(win[HOST_GLOBAL]));
    }

    var bridge = {
      version: VERSION,
      mock: Boolean(mockHost),
      _reply: reply,

      // True when calls can be answered: a host announced itself in this page, or a mock.
      isAvailable: isHostHere,

      init: function () { return notify('qavoInit'); },

      login: function (callOptions) {
        return request('login', null, callOptions);
      },

      logout: function (callOptions) {
        return request('logout', null, callOptions);
      },

      pay: function (order, callOptions) {
        if (!isPlainObject(order)) {
          return Promise.reject(argumentError('pay(order): order must be an object'));
        }
        if (order.item !== undefined && !isPlainObject(order.item)) {
          return Promise.reject(argumentError('pay(order): order.item must be an object'));
        }
        return request('pay', order, callOptions);
      },

      recordLogin: function () { return notify('qavoRecordLogin'); },

      recordRegistration: function () { return notify('qavoRecordRegistration'); },

      openExternalBrowser: function (url) {
        if (!isSystemLink(url)) {
          return Promise.reject(argumentError(
            'openExternalBrowser(url): url must be an http or https address with a host, or a mailto:, tel: or sms: link'));
        }
        return notify('openExternalBrowser', { url: url });
      },

      // Number of requests of an operation waiting behind the one in flight.
      pending: function (operation) {
        if (!queues[operation]) {
          throw argumentError('unknown operation: ' + operation);
        }
        return queues[operation].length + (busy[operation] ? 1 : 0);
      },

      // The reply timeouts in force, ms per operation (0 = none).
      timeouts: function () {
        return { login: timeouts.login, logout: timeouts.logout, pay: timeouts.pay };
      },

      createBridge: createBridge,
      buildMessageUrl: buildMessageUrl
    };

    if (win) {
      win[globalName] = bridge;
    }
    return bridge;
  }

  return {
    VERSION: VERSION,
    DEFAULT_TIMEOUTS: DEFAULT_TIMEOUTS,
    ERROR_CODES: ERROR_CODES,
    createBridge: createBridge,
    createIframeTransport: createIframeTransport,
    buildMessageUrl: buildMessageUrl,
    isSystemLink: isSystemLink
  };
});

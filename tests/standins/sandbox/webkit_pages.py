#!/usr/bin/python3
"""The sandbox's dashboard, inspector and payment page in a real WebKitGTK view.

Starts qavo-sandbox (path in argv[1]) on 127.0.0.1 with a fixed webhook secret and a small game
server on loopback that takes the payment outcomes. Then, as a developer would: uses every
dashboard control and reads the result from /api/status; watches the dashboard update by itself;
confirms a payment on its page and checks the signed outcome the game server got; watches the
inspector show a page message, its reply and the sandbox's own platform calls as they happen.
Run under xvfb-run when there is no display. Exit status: 0 passed, 1 failed, 77 skipped.
"""
import hashlib
import hmac
import http.server
import json
import subprocess
import sys
import threading
import urllib.request
import warnings

warnings.filterwarnings('ignore', category=DeprecationWarning)

try:
    import gi
    gi.require_version('Gtk', '3.0')
    gi.require_version('WebKit2', '4.1')
    from gi.repository import GLib, Gtk, WebKit2
except (ImportError, ValueError) as e:
    print('skipped: no WebKitGTK bindings:', e)
    sys.exit(77)

SECRET = 'e2e-secret'
STEP_TIMEOUT_MS = 15000
IDS = {'merchantId': 'sandbox-merchant', 'serviceId': 'sandbox-service'}


class GameServer(http.server.BaseHTTPRequestHandler):
    received = []

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get('Content-Length', 0)))
        GameServer.received.append((self.headers.get('X-Qavo-Signature'), body))
        self.send_response(200)
        self.send_header('Content-Length', '2')
        self.end_headers()
        self.wfile.write(b'ok')

    def log_message(self, *args):
        pass


class Sandbox:
    def __init__(self, binary):
        self.process = subprocess.Popen([binary, '--quiet', '--webhook-secret', SECRET],
                                        stdout=subprocess.PIPE, text=True)
        self.url = self.process.stdout.readline().strip()

    def call(self, path, body=None, method=None):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.url + path, data=data, method=method or ('POST' if data else 'GET'),
                                         headers={'Content-Type': 'application/json'})
        try:
            with urllib.request.urlopen(request, timeout=10) as answer:
                return json.loads(answer.read())
        except urllib.error.HTTPError as error:
            return json.loads(error.read())

    def status(self):
        return self.call('/api/status')

    def stop(self):
        self.process.terminate()
        self.process.wait(10)


class Checks:
    """Steps run one after another: each acts, then waits until its check holds."""

    def __init__(self, view, steps):
        self.view = view
        self.steps = steps
        self.failures = []
        self.index = -1
        self.waited = 0
        self.busy = False
        self.next_step()

    def next_step(self):
        self.index += 1
        self.waited = 0
        if self.index >= len(self.steps):
            Gtk.main_quit()
            return
        name, act, _check = self.steps[self.index]
        print('step:', name)
        act()
        GLib.timeout_add(100, self.poll, self.index)

    def poll(self, index):
        if index != self.index:  # its step is over
            return False
        if self.busy:
            return True
        name, _act, check = self.steps[self.index]
        self.waited += 100
        if self.waited > STEP_TIMEOUT_MS:
            self.failures.append('%s: not seen within %d ms' % (name, STEP_TIMEOUT_MS))
            Gtk.main_quit()
            return False
        result = check if isinstance(check, str) else check()
        if isinstance(result, str):  # JavaScript that must give true
            self.busy = True
            self.view.run_javascript(result, None, self.on_js, None)
            return True
        if result:
            self.next_step()
            return False
        return True

    def on_js(self, view, task, _data):
        self.busy = False
        try:
            value = view.run_javascript_finish(task).get_js_value()
            held = value.is_boolean() and value.to_boolean()
        except GLib.Error:
            held = False
        if held and self.index < len(self.steps):
            self.next_step()  # the old step's timer ends on its next call


def main():
    binary = sys.argv[1]
    game = http.server.ThreadingHTTPServer(('127.0.0.1', 0), GameServer)
    threading.Thread(target=game.serve_forever, daemon=True).start()
    sandbox = Sandbox(binary)
    token = sandbox.call('/api/sandbox/login', dict(IDS, user='player1'))['data']['token']
    order = dict(IDS, token=token, orderId='order-e2e', currency='USD',
                 callbackUrl='http://127.0.0.1:%d/outcome' % game.server_address[1],
                 item={'itemId': 'gem', 'itemName': '<gem & co>', 'unitPrice': 1.25, 'quantity': 2})
    payment = sandbox.call('/api/payment/create', order)['data']['paymentId']
    later = {}

    view = WebKit2.WebView()
    window = Gtk.Window()
    window.set_default_size(1200, 800)
    window.add(view)
    window.show_all()

    def load(path):
        return lambda: view.load_uri(sandbox.url + path)

    def js(script):
        return lambda: view.run_javascript(script, None, None, None)

    def status_holds(predicate):
        return lambda: predicate(sandbox.status())

    def new_payment():
        later['id'] = sandbox.call('/api/payment/create', order)['data']['paymentId']

    def inspector_events():
        sandbox.call('/api/inspector/events', {'kind': 'message', 'id': 41, 'time': '2026-12-30T19:30:00.000Z',
                                               'method': 'qavoPay', 'params': {'orderId': 'o-1'}, 'accepted': True})
        sandbox.call('/api/inspector/events', {'kind': 'reply', 'id': 41, 'time': '2026-12-30T19:30:00.012Z',
                                               'callback': 'onPay', 'reply': {'success': True}, 'elapsedMs': 12})
        sandbox.call('/api/inspector/events', {'kind': 'message', 'id': 42, 'time': '2026-12-30T19:30:01.000Z',
                                               'method': 'qavoNope', 'params': None, 'accepted': False,
                                               'reason': 'unknown method'})
        sandbox.call('/api/sandbox/login', dict(IDS, user='inspected'))

    # Arriving answer first: the host and the sandbox report by their own ways.
    def calls_out_of_order():
        def platform(time, **members):
            sandbox.call('/api/inspector/events', dict({'kind': 'platform', 'id': 43, 'time': time, 'call': 'login'},
                                                       **members))
        sandbox.call('/api/inspector/events', {'kind': 'message', 'id': 43, 'time': '2026-12-30T19:30:02.000Z',
                                               'method': 'qavoLogin', 'params': {}, 'accepted': True})
        platform('2026-12-30T19:30:02.005Z', source='sdk', phase='answer', detail='answered', data={})
        platform('2026-12-30T19:30:02.003Z', source='sandbox', detail='signed in')
        platform('2026-12-30T19:30:02.003Z', source='sdk', phase='call', detail='login()', data={})

    def updated():
        return "document.getElementById('payments').innerText.includes('%s')" % later['id']

    text = 'document.body.innerText'
    steps = [
        ('dashboard shows money, escaped names, the secret and the inspector link', load('/'),
         "%s.includes('2.50 USD') && %s.includes('<gem & co>') && document.getElementById('secret').textContent == "
         "'%s' && !!document.querySelector('a[href=\"/inspector\"]') && %s.includes(' UTC')"
         % (text, text, SECRET, text)),
        ('set a fault', js("var f = document.getElementById('fault-form'); f.endpoint.value = 'validate';"
                           "f.status.value = '503'; f.delayMs.value = '5'; document.getElementById('set-fault').click();"),
         status_holds(lambda s: s['faults'].get('validate', {}).get('status') == 503)),
        ('the active fault is shown', lambda: None, "document.getElementById('faults').innerText.includes('status 503')"),
        ('clear it from its row', js("document.querySelector('[data-clear-fault=\"validate\"]').click();"),
         status_holds(lambda s: s['faults'] == {})),
        ('set an outcome', js("var f = document.getElementById('outcome-form'); f.outcome.value = 'login:banned';"
                              "f.count.value = '2'; document.getElementById('set-outcome').click();"),
         status_holds(lambda s: s['outcomes'] == {'login': {'outcome': 'banned', 'remaining': 2}})),
        ('the active outcome is shown', lambda: None,
         "document.getElementById('outcomes').innerText.includes('banned')"),
        ('clear the outcome from its row', js("document.querySelector('[data-clear-outcome=\"login\"]').click();"),
         status_holds(lambda s: s['outcomes'] == {})),
        ('auto-confirm on', js("document.getElementById('auto-confirm').click();"),
         status_holds(lambda s: s['autoConfirm'] is True)),
        ('auto-confirm off', js("document.getElementById('auto-confirm').click();"),
         status_holds(lambda s: s['autoConfirm'] is False)),
        ('the dashboard updates by itself', new_payment, updated),
        ('switch the test account', js("var f = document.getElementById('account-form'); f.user.value = 'alice';"
                                       "document.getElementById('set-account').click();"),
         status_holds(lambda s: s['account'] == 'alice')),
        ('expire the player\'s tokens', js("document.querySelector('[data-expire=\"100001\"]').click();"),
         status_holds(lambda s: not s['users'][0]['signedIn'])),
        ('the payment page shows the total as money', load('/pay/' + payment),
         "document.getElementById('total').textContent == '2.50 USD'"),
        ('confirm it', js("document.getElementById('confirm').click();"),
         "!!document.getElementById('status') && document.getElementById('status').dataset.status == '1'"),
        ('the game server got the signed outcome', lambda: None, lambda: len(GameServer.received) >= 1),
        ('the inspector is live', load('/inspector'), "document.getElementById('state').textContent == 'live'"),
        ('it shows messages, replies and platform calls as they happen', inspector_events,
         "(function () { var t = document.getElementById('events').innerText;"
         " return t.includes('qavoPay') && t.includes('accepted') && t.includes('onPay') && t.includes('12 ms') &&"
         " t.includes('refused: unknown method') && t.includes('login: alice signed in'); })()"),
        ('a row lists its calls by time, a call before what it caused and its answer after', calls_out_of_order,
         "(function () { var r = document.querySelector('.row.message[data-id=\"43\"]'); if (!r) { return false; }"
         " return Array.prototype.map.call(r.querySelectorAll('.calls .call .line'), function (l) {"
         " return l.textContent.split(':')[0]; }).join(', ') == 'SDK login call, sandbox login, SDK login answer'; })()"),
        ('a reset empties the open inspector', lambda: sandbox.call('/api/control/reset', {}),
         "document.getElementById('events').children.length == 0 && !document.getElementById('empty').hidden"),
        ('back on the dashboard', load('/'), "!!document.getElementById('reset')"),
        ('reset', js("window.confirm = function () { return true; }; document.getElementById('reset').click();"),
         status_holds(lambda s: s['users'] == [] and s['payments'] == [])),
    ]
    checks = Checks(view, steps)
    Gtk.main()
    sandbox_status = sandbox.status()
    sandbox.stop()
    game.shutdown()

    failures = checks.failures
    if not failures:
        signature, body = GameServer.received[0]
        expected = 'sha256=' + hmac.new(SECRET.encode(), body, hashlib.sha256).hexdigest()
        outcome = json.loads(body)
        if not hmac.compare_digest(signature or '', expected):
            failures.append('signature %s, expected %s' % (signature, expected))
        if outcome.get('status') != 'confirmed' or outcome.get('paymentId') != payment or outcome.get('amount') != '2.50':
            failures.append('outcome %s' % outcome)
        # A game server under test reads the secret there rather than from the dashboard.
        if sandbox_status.get('webhookSecret') != SECRET:
            failures.append('/api/status gives webhookSecret %r' % sandbox_status.get('webhookSecret'))
    if failures:
        print('FAILED:', *failures, sep='\n  ')
        return 1
    print('passed')
    return 0


if __name__ == '__main__':
    sys.exit(main())

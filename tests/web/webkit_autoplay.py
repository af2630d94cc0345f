#!/usr/bin/python3
"""Plays the sample game's autoplay session in a real WebKitGTK view.

The page is served from web/ under /game/ on 127.0.0.1; a small stand-in host intercepts the
webpane:// navigations in decide-policy (as the desktop host does), decodes them the same way,
and answers login, logout and pay through the reply call window.<callback>('<json>').
It checks that every message arrives once, with params that decode to JSON objects, and that
the page reports "autoplay: passed". Run under xvfb-run when there is no display.
Exit status: 0 passed, 1 failed, 77 skipped (no WebKitGTK bindings).
"""
import json
import os
import sys
import urllib.parse

from webkit_page import Gdk, GLib, GameServer, Gtk, WebKit2

TIMEOUT_S = 60
# Sent in one task after the session: none may be lost or coalesced, "%" must survive.
BURST_JS = ("for (var i = 0; i < 5; ++i) qavoBridge.recordLogin();"
            "qavoBridge.openExternalBrowser('https://example.com/?q=100%25&x=%41&y=100%');")
BURST_URL = 'https://example.com/?q=100%25&x=%41&y=100%'


def percent_decode_once(text):
    # The bridge's second decoding: "%XX" to bytes read as UTF-8, "+" stays.
    return urllib.parse.unquote(text, errors='strict')


def reply_call(callback, reply):
    text = json.dumps(reply, ensure_ascii=False, separators=(',', ':'))
    text = (text.replace('\\', '\\\\').replace("'", "\\'")
            .replace('\n', '\\n').replace('\r', '\\r')
            .replace('\u2028', '\\u2028').replace('\u2029', '\\u2029'))
    return "window." + callback + "('" + text + "')"


class Host:
    def __init__(self, url, screenshot, size):
        self.screenshot = screenshot
        self.opened = []
        self.messages = []
        self.failures = []
        self.result = None
        self.view = WebKit2.WebView()
        self.view.connect('decide-policy', self.on_policy)
        self.window = Gtk.Window()
        self.window.set_default_size(*size)
        self.window.add(self.view)
        self.window.show_all()
        self.view.load_uri(url)
        GLib.timeout_add(200, self.poll)
        GLib.timeout_add_seconds(TIMEOUT_S, self.give_up)

    def on_policy(self, view, decision, kind):
        if kind != WebKit2.PolicyDecisionType.NAVIGATION_ACTION:
            return False
        uri = decision.get_navigation_action().get_request().get_uri()
        if not uri.startswith('webpane:'):
            return False
        decision.ignore()
        self.on_message(uri)
        return True

    def on_message(self, uri):
        query = urllib.parse.urlsplit(uri).query
        args = {k: ','.join(v) for k, v in urllib.parse.parse_qs(query, keep_blank_values=True).items()}
        method = args.get('method')
        try:
            params = json.loads(percent_decode_once(args.get('params', '{}')))
            assert isinstance(params, dict)
        except Exception as e:  # noqa: BLE001 - any failure is a protocol fault here
            self.failures.append('bad params for %s: %s' % (method, e))
            return
        self.messages.append(method)
        if method == 'openExternalBrowser':
            self.opened.append(params.get('url'))
        print('message', method, json.dumps(params, ensure_ascii=False))
        replies = {
            'qavoLogin': {'success': True, 'token': "tok'en-令牌"},
            'qavoLogout': {'success': True},
            'qavoPay': {'success': True, 'orderId': params.get('orderId'), 'paymentId': 'pay-1',
                        'transactionUrl': 'http://127.0.0.1:1/pay/pay-1'},
        }
        if method in replies:
            # Answer later, as the SDK does, not inside the navigation decision.
            js = reply_call(params['callback'], replies[method])
            GLib.timeout_add(50, lambda: self.view.run_javascript(js, None, None, None) and False)

    def poll(self):
        # The title is read in the page: WebKit's title property follows it only later.
        self.view.run_javascript(
            'JSON.stringify(window.qavoAutoplay ? Object.assign({}, window.qavoAutoplay, {title: document.title}) : null)',
            None, self.on_poll, None)
        return True

    def on_poll(self, view, task, _data):
        try:
            value = view.run_javascript_finish(task).get_js_value().to_string()
        except GLib.Error:
            return
        state = json.loads(value) if value not in (None, 'null', 'undefined') else None
        if state and state.get('done') and self.result is None:
            self.result = state
            view.run_javascript(BURST_JS, None, None, None)
            GLib.timeout_add(1500, self.finish)

    def finish(self):
        if self.screenshot:
            # A nicety for looking at the page, not part of the check.
            gdk_window = self.window.get_window()
            shot = Gdk.pixbuf_get_from_window(gdk_window, 0, 0, gdk_window.get_width(), gdk_window.get_height())
            if shot:
                shot.savev(self.screenshot, 'png', [], [])
        Gtk.main_quit()
        return False

    def give_up(self):
        self.failures.append('no result within %d s' % TIMEOUT_S)
        Gtk.main_quit()
        return False


def main():
    server = GameServer()
    url = server.url('sample-game/index.html?autoplay=1')
    screenshot = sys.argv[2] if len(sys.argv) > 2 and sys.argv[1] == '--screenshot' else None
    size = tuple(int(v) for v in os.environ.get('WEB_SMOKE_SIZE', '800x600').split('x'))
    host = Host(url, screenshot, size)
    Gtk.main()
    server.close()

    expected = ['qavoLogin', 'qavoRecordRegistration', 'qavoRecordLogin', 'qavoPay', 'qavoLogout'] + \
        ['qavoRecordLogin'] * 5 + ['openExternalBrowser']
    if host.messages != expected:
        host.failures.append('messages %s, expected %s' % (host.messages, expected))
    if not host.result or not host.result.get('ok') or host.result.get('title') != 'autoplay: passed':
        host.failures.append('result %s' % json.dumps(host.result, ensure_ascii=False))
    if host.opened != [BURST_URL]:
        host.failures.append('opened %s, expected %s' % (host.opened, [BURST_URL]))
    if host.failures:
        print('FAILED:', *host.failures, sep='\n  ')
        return 1
    print('passed:', json.dumps(host.result, ensure_ascii=False))
    return 0


if __name__ == '__main__':
    sys.exit(main())

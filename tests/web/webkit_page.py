"""What the WebKitGTK page checks share: the GObject bindings (or exit 77, skipped), web/ served
under /game/ on 127.0.0.1 with every request recorded, and a view whose page scripts can be run
to completion from straight-line test code."""
import functools
import http.server
import json
import os
import sys
import threading
import time
import urllib.parse
import warnings

warnings.filterwarnings('ignore', category=DeprecationWarning)

try:
    import gi
    gi.require_version('Gtk', '3.0')
    gi.require_version('Gdk', '3.0')
    gi.require_version('WebKit2', '4.1')
    from gi.repository import Gdk, GLib, Gtk, WebKit2  # noqa: F401 - re-exported for the checks
except (ImportError, ValueError) as e:
    print('skipped: no WebKitGTK bindings:', e)
    sys.exit(77)

WEB_DIR = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..', 'web'))


class _Handler(http.server.SimpleHTTPRequestHandler):
    def translate_path(self, path):
        path = urllib.parse.urlsplit(path).path
        self.server.requests.append(self.command + ' ' + path)
        if not path.startswith('/game/'):
            return '/nonexistent'
        return super().translate_path(path[len('/game'):])

    def log_message(self, *args):
        pass


class GameServer:
    """web/ under /game/ on 127.0.0.1; `requests` lists "METHOD /path" of every request."""

    def __init__(self):
        self.server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), functools.partial(_Handler, directory=WEB_DIR))
        self.server.requests = []
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    @property
    def requests(self):
        return list(self.server.requests)

    def url(self, path):
        return 'http://127.0.0.1:%d/game/%s' % (self.server.server_address[1], path)

    def close(self):
        self.server.shutdown()


class Page:
    """A WebKitGTK view in a window; `navigations` lists the URIs of every navigation it asked about."""

    def __init__(self, size=(800, 600)):
        self.navigations = []
        self.view = WebKit2.WebView()
        self.view.connect('decide-policy', self._on_policy)
        self.window = Gtk.Window()
        self.window.set_default_size(*size)
        self.window.add(self.view)
        self.window.show_all()

    def _on_policy(self, view, decision, kind):
        if kind in (WebKit2.PolicyDecisionType.NAVIGATION_ACTION, WebKit2.PolicyDecisionType.NEW_WINDOW_ACTION):
            self.navigations.append(decision.get_navigation_action().get_request().get_uri())
        return False

    def load(self, url):
        self.view.load_uri(url)

    def evaluate(self, expression, timeout_s=10):
        """The JSON value of `expression` in the page."""
        loop = GLib.MainLoop()
        result = {}

        def done(view, task, _data):
            try:
                result['value'] = view.run_javascript_finish(task).get_js_value().to_string()
            except GLib.Error as e:
                result['error'] = e.message
            loop.quit()

        def give_up():
            result['error'] = 'no result within %d s' % timeout_s
            result['timed_out'] = True
            loop.quit()
            return False

        self.view.run_javascript('JSON.stringify((function () { return (%s); })())' % expression, None, done, None)
        timer = GLib.timeout_add_seconds(timeout_s, give_up)
        loop.run()
        if not result.get('timed_out'):
            GLib.source_remove(timer)
        if 'error' in result:
            raise AssertionError('%s: %s' % (expression, result['error']))
        value = result['value']
        return None if value in (None, 'undefined') else json.loads(value)

    def wait_for(self, expression, timeout_s=15):
        """Polls until `expression` is truthy in the page and returns its value."""
        deadline = time.monotonic() + timeout_s
        while True:
            try:
                value = self.evaluate(expression)
            except AssertionError:
                value = None
            if value:
                return value
            if time.monotonic() > deadline:
                raise AssertionError('still false after %d s: %s' % (timeout_s, expression))
            self.idle(0.05)

    def idle(self, seconds):
        """Lets the page run for a while."""
        loop = GLib.MainLoop()
        GLib.timeout_add(int(seconds * 1000), lambda: loop.quit() or False)
        loop.run()

    def screenshot(self, path):
        gdk_window = self.window.get_window()
        shot = Gdk.pixbuf_get_from_window(gdk_window, 0, 0, gdk_window.get_width(), gdk_window.get_height())
        if shot:
            shot.savev(path, 'png', [], [])

#!/usr/bin/python3
"""The sample game in a plain WebKitGTK page (no host), with ?mock=1 and without: the bridge's
mock answers login, logout and pay, its payment prompt shows over the game and takes the
player's choice, the status badge follows login and logout, and nothing but the page's own files
is ever requested.
Run under xvfb-run when there is no display. Exit status: 0 passed, 1 failed, 77 skipped.
With --screenshot FILE, writes a picture of the open payment prompt.
"""
import sys

from webkit_page import GameServer, Page, Gtk  # noqa: F401 - Gtk must be loaded before the page

PAGE_FILES = {'/game/sample-game/index.html', '/game/sample-game/style.css', '/game/qavo-bridge.js',
              '/game/sample-game/autoplay.js', '/game/sample-game/game.js', '/favicon.ico'}

# Where a real pointer would land on a prompt button, and what the page has there.
BUTTON_AT_POINT = """(function () {
  var b = document.querySelector('[data-qavo-mock=%s]');
  if (!b) return null;
  var r = b.getBoundingClientRect();
  var x = r.left + r.width / 2, y = r.top + r.height / 2;
  var inView = r.width > 0 && r.height > 0 && x >= 0 && y >= 0 && x < innerWidth && y < innerHeight;
  var style = getComputedStyle(b);
  return { text: b.textContent, inView: inView, onTop: document.elementFromPoint(x, y) === b,
           shown: style.visibility === 'visible' && style.display !== 'none' && Number(style.opacity) > 0,
           x: x, y: y };
})()"""


def click(page, op):
    page.evaluate("document.querySelector('[data-op=%s]').click()" % op)


def choose(page, choice):
    """Checks the prompt is there and on top, then clicks the button at its centre."""
    button = page.wait_for(BUTTON_AT_POINT % choice)
    assert button['inView'] and button['onTop'] and button['shown'], 'prompt button %s not usable: %s' % (choice, button)
    page.evaluate('document.elementFromPoint(%f, %f).click()' % (button['x'], button['y']))
    page.wait_for("!document.querySelector('[data-qavo-mock=payment]')")
    return button


def badge(page):
    return page.evaluate("document.getElementById('player').textContent")


def main():
    screenshot = sys.argv[2] if len(sys.argv) > 2 and sys.argv[1] == '--screenshot' else None
    server = GameServer()
    page = Page()
    failures = []
    try:
        page.load(server.url('sample-game/index.html?mock=1'))
        page.wait_for("document.readyState === 'complete' && window.gameSDK && gameSDK.state().mock")
        # No host announced itself in this page; the mock answers all the same.
        assert page.evaluate('qavoBridge.isAvailable()') is False
        assert page.evaluate('gameSDK.bridge.mock && gameSDK.bridge.isAvailable()') is True

        assert badge(page) == 'Signed out'
        click(page, 'login')
        page.wait_for("document.getElementById('player').textContent === 'Signed in'")

        click(page, 'pay')
        page.wait_for("!!document.querySelector('[data-qavo-mock=payment]')")
        amount = page.evaluate("document.querySelector('[data-qavo-mock=amount]').textContent")
        assert amount == '0.99 USD', amount
        if screenshot:
            page.idle(0.3)
            page.screenshot(screenshot)
        assert choose(page, 'cancel')['text'] == 'Cancel'
        page.wait_for("/pay \\{\"success\":true/.test(document.getElementById('log').textContent)")
        page.wait_for("/payment callback \\(mock\\): cancelled/.test(document.getElementById('log').textContent)")
        assert page.evaluate('gameSDK.state().gems') == 0, 'a cancelled payment gave gems'

        click(page, 'pay')
        assert choose(page, 'confirm')['text'] == 'Confirm'
        page.wait_for('gameSDK.state().gems === 10')

        click(page, 'logout')
        page.wait_for("document.getElementById('player').textContent === 'Signed out'")
        # A second logout fails ("Not logged in") and the badge stays as it is.
        click(page, 'logout')
        page.wait_for("/logout .*Not logged in/.test(document.getElementById('log').textContent)")
        assert badge(page) == 'Signed out'

        # Opened outside the host without ?mock=1, the game falls back to the mock by itself.
        page.load(server.url('sample-game/index.html'))
        page.wait_for("document.readyState === 'complete' && window.gameSDK && !gameSDK.state().mock")
        click(page, 'login')
        page.wait_for("document.getElementById('player').textContent === 'Signed in'")
        assert page.evaluate("/no host in this page/.test(document.getElementById('log').textContent)")
        assert page.evaluate('gameSDK.state().mock') is True
    except AssertionError as e:
        failures.append(str(e))
    finally:
        server.close()

    messages = [uri for uri in page.navigations if not uri.startswith('http://127.0.0.1:')]
    if messages:
        failures.append('the mock navigated to %s' % messages)
    strays = [r for r in server.requests if r.split(' ', 1)[1] not in PAGE_FILES or not r.startswith('GET ')]
    if strays:
        failures.append('requests beyond the page files: %s' % strays)
    if failures:
        print('FAILED:', *failures, sep='\n  ')
        return 1
    print('passed: requests', sorted(set(server.requests)))
    return 0


if __name__ == '__main__':
    sys.exit(main())

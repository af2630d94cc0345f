// The sandbox's inspector page in a real WebKitGTK view, watching a real host's session: a host
// signs in on the sample game with --record while a second host shows /inspector and checks it.
#include "E2eSupport.h"
#include "HostProcess.h"

#include "desktop/TrafficRecording.h"
#include "testing/support/TempFolder.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

using namespace std::chrono_literals;
using E2e::Dump;
using TestSupport::TempFolder;

// Turns script text held in this source into a file a host can be given by path for --script. The
// file lives in the caller's temp folder, so the returned path is good only while that folder
// exists; within one folder each script needs its own name, as inspect.js and login.js have below.
std::string WriteScript(const TempFolder& folder, const std::string& name, const std::string& source) {
    const auto file = folder.Path() / name;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the path is handed on. With a named stream the text could still be buffered
    // while the return value is built.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << source;
    return file.string();
}

// Gives the whole file as one string, byte for byte; a file that can't be opened comes back as an
// empty string, not as an error.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators take each character as it is. Formatted istream_iterator<char> would
    // skip whitespace and lose the line ends between the recording's lines.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Signs in through the game's button, then waits until the inspector has the reply of every
// message the host took: the host's feed posts them on its own, and a session that ended before
// would be missing its last lines there.
constexpr const char* SESSION_SCRIPT = R"JS(
await qavo.waitFor('#player');
qavo.click('[data-op=login]');
await qavo.waitFor('#player[data-state=in]', { timeoutMs: 30000 });
for (let i = 0; ; ++i) {
  const kept = await (await fetch('/api/inspector/events')).json();
  const taken = kept.events.filter(e => e.kind === 'message' && e.accepted).map(e => e.id);
  const replied = kept.events.filter(e => e.kind === 'reply').map(e => e.id);
  if (taken.length > 0 && taken.every(id => replied.includes(id))) break;
  qavo.assert(i < 300, 'the inspector never had every reply: ' + JSON.stringify(kept.events));
  await qavo.sleep(100);
}
qavo.done(true, 'signed in');
)JS";

// Runs in /inspector: the hint while it is empty, then the session's rows as they come.
constexpr const char* INSPECTOR_SCRIPT = R"JS(
await qavo.waitFor(() => document.getElementById('state').textContent === 'live');
const empty = document.getElementById('empty');
qavo.assert(!empty.hidden && empty.textContent.includes('Open a game in the host'), 'no hint while empty');
qavo.log('empty hint shown');

const replyJson = await qavo.waitFor('.row.message[data-method=qavoLogin] .reply pre.json', { timeoutMs: 120000 });
const row = replyJson.closest('.row');
qavo.assert(empty.hidden, 'the hint is still shown beside rows');
qavo.assert(row.querySelector('.accepted').textContent === 'accepted', 'not shown as accepted');
qavo.assert(JSON.parse(replyJson.textContent).success === true, 'reply: ' + replyJson.textContent);
qavo.assert(/^(\d\.\d ms|\d+ ms|\d+\.\d\d? s)$/.test(row.querySelector('.took').textContent),
            'time not rounded: ' + row.querySelector('.took').textContent);
const params = row.querySelector('.params pre.json');
qavo.assert(params.textContent === JSON.stringify(JSON.parse(params.textContent), null, 2), 'params not pretty');
const style = getComputedStyle(params);
qavo.assert(style.whiteSpace === 'pre' && style.overflowX === 'auto', 'JSON wraps: ' + style.whiteSpace);
qavo.log('message row ' + row.querySelector('.id').textContent);

// The platform SDK's call and answer behind the message, and the sandbox's own login, all
// carrying the message's id from the page through the host, the SDK stand-in and the sandbox.
await qavo.waitFor(() => row.querySelectorAll('.calls .call.sdk').length === 2 &&
                         row.querySelector('.calls .call.sandbox[data-call=login]'), { timeoutMs: 60000 });
const calls = row.querySelectorAll('.calls .call.sdk');
qavo.assert(calls[0].querySelector('.line').textContent === 'SDK login call: login()', calls[0].textContent);
qavo.assert(calls[1].querySelector('.line').textContent ===
            'SDK login answer: login answered onSuccess(token="<redacted>", newUserInSerivce=true)',
            calls[1].textContent);
qavo.assert(calls[1].querySelector('pre.json').textContent ===
            '{\n  "callback": "onSuccess",\n  "token": "",\n  "newUserInSerivce": true\n}',
            'answer data: ' + calls[1].querySelector('pre.json').textContent);
const order = Array.prototype.map.call(row.querySelectorAll('.calls .call .line'), l => l.textContent.split(':')[0]);
qavo.assert(order.join(', ') === 'SDK login call, sandbox login, SDK login answer', 'calls in the order ' + order.join(', '));
const own = row.querySelector('.calls .call.sandbox[data-call=login] .line').textContent;
qavo.assert(own === 'sandbox login: player1 signed in (userSn 100001, new user)', 'the sandbox\'s own: ' + own);
// The SDK's construction comes before any message: a row of its own.
const unlinked = await qavo.waitFor(() => Array.prototype.find.call(document.querySelectorAll('.row.unlinked'),
                                    r => r.querySelector('.call.sdk[data-call=QavoSDK]')));

function filter(id, value) {
  const select = document.getElementById(id);
  select.value = value;
  qavo.assert(select.value === value, 'no ' + id + ' option ' + value);
  select.dispatchEvent(new Event('change'));
}
const shown = r => !r.classList.contains('filtered') && getComputedStyle(r).display !== 'none';
const noMatch = document.getElementById('no-match');
filter('filter-outcome', 'refused');
qavo.assert(!shown(row) && !shown(unlinked) && !noMatch.hidden, 'refused shows the signed-in row');
filter('filter-outcome', 'success');
qavo.assert(shown(row) && !shown(unlinked) && noMatch.hidden, 'success hides the signed-in row');
filter('filter-outcome', '');
filter('filter-method', 'qavoLogin');
qavo.assert(shown(row) && !shown(unlinked), 'the method filter');
filter('filter-method', '');
qavo.assert(shown(row) && shown(unlinked), 'all rows back');

const link = document.getElementById('export');
qavo.assert(link.getAttribute('href') === '/api/inspector/export', 'export link ' + link.getAttribute('href'));
const lines = (await (await fetch(link.href)).text()).trim().split('\n').map(l => JSON.parse(l));
qavo.assert(lines.filter(l => l.type === 'platform' && l.method === 'qavoLogin').length === 2,
            'export: ' + JSON.stringify(lines));
qavo.done(true, 'rows with their calls, filter and export');
)JS";

// The order carries the test: the viewer must see the empty page first, then the session fills it,
// then the finished session's recording is compared with the export, and last the viewer reports
// on what it saw meanwhile. The ASSERTs guard steps that later ones depend on; the EXPECTs let the
// remaining checks run.
TEST(InspectorPage, ShowsAHostsSessionWithItsPlatformCallsAndExportsItsRecording) {
    // Locals are destroyed in reverse order, so both host objects go before the temp folder with
    // their scripts and before the sandbox they talk to.
    auto sandbox = E2e::StartSandbox();
    const auto base = sandbox->BaseUrl();
    const TempFolder folder("qavo-inspector-");
    const auto recording = (folder.Path() / "session.jsonl").string();

    // Here the sandbox's address serves only as the page to open; the session host below is the
    // one that gets it as its platform.
    E2e::HostProcess viewer({"--platform", "scripted", "--portal", base + "/inspector", "--script",
                             WriteScript(folder, "inspect.js", INSPECTOR_SCRIPT), "--exit-after", "240"});
    // The script logs this once the page is live and its hint was seen without rows. Starting the
    // session earlier could bring rows in first and fail that check. From this line on, the script
    // allows 120 s for the login's reply to appear.
    ASSERT_TRUE(viewer.WaitForLine("[script] empty hint shown")) << Dump(viewer.Lines());

    E2e::HostProcess session({"--platform", base, "--script", WriteScript(folder, "login.js", SESSION_SCRIPT),
                              "--exit-after", "120", "--record", recording});
    // The recording is read only after the process has ended with 0, so it is complete and belongs
    // to a session whose script passed.
    ASSERT_EQ(session.Wait(150s), 0) << Dump(session.Lines());

    // The export of the same session is the host's recording.
    httplib::Client client(base);
    const auto exported = client.Get("/api/inspector/export");
    // The result is false when no response arrived, and the lines below dereference it.
    ASSERT_TRUE(exported);
    EXPECT_EQ(exported->get_header_value("Content-Disposition"), R"(attachment; filename="session.jsonl")");
    // Both texts go through the same parser, so the comparison is between parsed lines and not raw
    // bytes.
    const auto recorded = Desktop::TrafficRecording::Parse(ReadFile(recording));
    const auto lines = Desktop::TrafficRecording::Parse(exported->body);
    // Two empty lists would agree with each other, and the comparison would pass with nothing
    // recorded.
    ASSERT_FALSE(recorded.empty());
    EXPECT_EQ(lines.size(), recorded.size()) << exported->body;
    // An empty list means the two agree; otherwise the failure prints the differences themselves.
    EXPECT_EQ(Desktop::TrafficRecording::Differences(recorded, lines), std::vector<std::string>{}) << exported->body;

    // The viewer has been working alongside the session, so these 120 s cover only what its script
    // still has to do: the linked calls, the filters and its own fetch of the export.
    EXPECT_EQ(viewer.Wait(120s), 0) << Dump(viewer.Lines());
    const auto shown = viewer.Lines();
    // This ties the exit code to the script having reached its last statement. std::find needs the
    // entire line to be equal, so the text must change together with the one given to qavo.done in
    // INSPECTOR_SCRIPT.
    EXPECT_TRUE(std::find(shown.begin(), shown.end(), "[script] passed: rows with their calls, filter and export") !=
                shown.end())
        << Dump(shown);
}

}  // namespace

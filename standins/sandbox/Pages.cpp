/*
 * Builds the sandbox's HTML as strings: the payment pages, the dashboard and the inspector. Small
 * helpers turn JSON values into escaped cells, the table builders join these into sections, and
 * Document wraps the result in a full page. The dashboard takes all its data from one status JSON
 * value; its script fetches the live section again and sends control requests. The inspector page
 * is constant, and its script fills it from the event stream. Nothing here keeps state between
 * calls.
 */
#include "sandbox/Pages.h"

#include <cstdio>
#include <ctime>

#include "engine/TextEncoding.h"
#include "sandbox/Endpoints.h"
#include "sandbox/HtmlEscape.h"
#include "sandbox/Outcome.h"

namespace Sandbox {

namespace {

// Shared by the pages through Document. `pre` wraps long JSON to stay inside its table cell; the
// inspector's own style sheet comes later in the page and turns that off for its `pre.json`
// blocks, which scroll sideways instead.
constexpr const char* STYLE =
    "<style>body{font-family:sans-serif;margin:2em;max-width:60em}"
    "button{font-size:1.1em;margin-right:1em;padding:.4em 1.2em}"
    "table{border-collapse:collapse;margin-bottom:1em}td,th{border:1px solid #ccc;padding:.2em .5em;text-align:left;"
    "vertical-align:top}pre{white-space:pre-wrap;word-break:break-all;margin:0}"
    ".controls button{font-size:.9em;padding:.2em .6em;margin:.1em}.refused{color:#a00}.ok{color:#070}"
    "fieldset{margin-bottom:1em}</style>";

// Escapes the title but inserts the body as it stands, because the body is already markup. Whoever
// builds a body must therefore escape each piece of data exactly once before it gets here; a
// second pass would show the entities as text.
std::string Document(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + EscapeHtml(title) + "</title>" + STYLE +
           "</head><body>" + body + "</body></html>\n";
}

// Decides whether PaymentPage shows the item's picture. An image URL comes with the payment, and
// escaping alone does not limit its scheme, so one such as "data:" is left out, as is an empty
// URL.
bool IsWebUrl(const std::string& url) {
    const auto scheme = Engine::TextEncoding::SchemeOf(url);
    return scheme == "http" || scheme == "https";
}

// Escapes both arguments, so callers pass plain text. A value that needs its own markup, such as
// the total with its id, has to be written out by hand instead.
std::string Row(const std::string& label, const std::string& value) {
    return "<tr><th>" + EscapeHtml(label) + "</th><td>" + EscapeHtml(value) + "</td></tr>";
}

// Shows the whole value as JSON, so strings keep their quotes and a record's members stay
// readable. Cell is the counterpart for single values.
std::string JsonCell(const Json& value) {
    return "<td><pre>" + EscapeHtml(JsonBody::Write(value)) + "</pre></td>";
}

// Gives a string without its JSON quotes and writes other kinds as JSON: "abc" becomes abc, 42
// stays 42 and null becomes the word null. The result is not escaped; callers that put it into
// markup must do that.
std::string Text(const Json& value) {
    return value.is_string() ? value.get<std::string>() : JsonBody::Write(value);
}

std::string Cell(const Json& value) {
    return "<td>" + EscapeHtml(Text(value)) + "</td>";
}

// Expects milliseconds since the epoch. A value that is not an integer is shown as its plain text
// rather than converted, so a record with an odd time still gets a cell.
std::string TimeCell(const Json& ms) {
    return "<td>" + EscapeHtml(ms.is_number_integer() ? Pages::ReadableTime(ms.get<std::int64_t>()) : Text(ms)) +
           "</td>";
}

// Each row carries its buttons' arguments in data attributes. The dashboard script handles their
// clicks with one listener on the surrounding `live` element, so buttons keep working after a
// refresh has replaced the rows.
std::string UsersTable(const Json& users) {
    std::string html =
        "<h2>Users</h2><table id=\"users\"><tr><th>user</th><th>userSn</th><th>uuid</th><th>signed "
        "in</th><th></th></tr>";
    for (const auto& user : users) {
        const bool signedIn = user["signedIn"].get<bool>();
        html += "<tr>" + Cell(user["user"]) + Cell(user["userSn"]) + Cell(user["uuid"]) + "<td>" +
                (signedIn ? "yes" : "no") + "</td><td class=\"controls\">";
        // Only a signed-in user gets the expire button. It is keyed by userSn, while "sign in as"
        // below is keyed by the user name, matching the members that the script posts for each.
        if (signedIn) {
            html += "<button data-expire=\"" + EscapeHtml(Text(user["userSn"])) + "\">expire tokens</button>";
        }
        html += "<button data-account=\"" + EscapeHtml(Text(user["user"])) + "\">sign in as</button></td></tr>";
    }
    return html + "</table>";
}

std::string PaymentsTable(const Json& payments) {
    std::string html =
        "<h2>Payments</h2><table id=\"payments\"><tr><th>paymentId</th><th>status</th><th>ordered</th><th>orderId</th>"
        "<th>item</th><th>unit price</th><th>quantity</th><th>total</th><th>userSn</th></tr>";
    for (const auto& payment : payments) {
        const auto id = Text(payment["paymentId"]);
        // The JSON holds the status as a number. The cast does not check it against the
        // enumerators; StatusName answers "Unknown" for a number it has no name for.
        const auto status = static_cast<PaymentStatus>(payment["paymentStatus"].get<int>());
        const auto currency = Text(payment["currency"]);
        // Read as numbers because the total is computed here: a unit price of 2.5 and a quantity
        // of 3 give 7.5, the same product that Amount forms on the payment pages. The quantity
        // cell itself is written from the JSON.
        const auto unitPrice = payment["item"]["unitPrice"].get<double>();
        const auto quantity = payment["item"]["quantity"].get<int>();
        html += "<tr><td><a href=\"/pay/" + EscapeHtml(id) + "\">" + EscapeHtml(id) + "</a></td><td>" +
                EscapeHtml(Pages::StatusName(status)) + "</td>" + TimeCell(payment["orderTime"]) +
                Cell(payment["orderId"]) + Cell(payment["item"]["itemName"]) + "<td>" +
                EscapeHtml(Pages::Money(unitPrice, currency)) + "</td>" + Cell(payment["item"]["quantity"]) + "<td>" +
                EscapeHtml(Pages::Money(unitPrice * quantity, currency)) + "</td>" + Cell(payment["userSn"]) + "</tr>";
    }
    return html + "</table>";
}

// One row for each delivery, with its attempts gathered into a single cell. They are joined as
// plain text, one to a line, and escaped together at the end; `pre` keeps the line breaks.
std::string DeliveriesTable(const Json& deliveries) {
    std::string html =
        "<h2>Payment outcomes sent</h2><table "
        "id=\"deliveries\"><tr><th>payment</th><th>outcome</th><th>callbackUrl</th>"
        "<th>state</th><th>attempts</th></tr>";
    for (const auto& delivery : deliveries) {
        std::string attempts;
        for (const auto& attempt : delivery["attempts"]) {
            // Status 0 marks an attempt that got no HTTP answer, so its error text is shown
            // instead. Otherwise the line reads like "2026-12-30 19:30:00 UTC: answered 200 OK".
            // The answer is cut to 200 bytes before escaping, so the cut cannot split an entity.
            attempts += Pages::ReadableTime(attempt["time"].get<std::int64_t>()) + ": " +
                        (attempt["status"].get<int>() != 0
                             ? "answered " + Text(attempt["status"]) + " " + Text(attempt["answer"]).substr(0, 200)
                             : Text(attempt["error"])) +
                        "\n";
        }
        html += "<tr>" + Cell(delivery["paymentId"]) + Cell(delivery["outcome"]) + Cell(delivery["url"]) +
                Cell(delivery["state"]) + "<td><pre>" + EscapeHtml(attempts) + "</pre></td></tr>";
    }
    return html + "</table>";
}

// Shows records of any shape, since each is written out whole as JSON. There is no header row, as
// the members may differ from one record to the next.
std::string RecordsTable(const std::string& title, const Json& records, bool timed) {
    std::string html = "<h2>" + EscapeHtml(title) + "</h2><table>";
    for (const auto& record : records) {
        html += "<tr>";
        // The time is pulled out in readable form in front and also stays in the JSON cell in
        // milliseconds. A record without one just has a single cell.
        if (timed && record.contains("time")) {
            html += TimeCell(record["time"]);
        }
        html += JsonCell(record) + "</tr>";
    }
    return html + "</table>";
}

std::string FaultsTable(const Json& faults) {
    std::string html = "<h2>Active faults</h2><table id=\"faults\"><tr><th>endpoint</th><th>fault</th><th></th></tr>";
    // An empty table would look like a failed load, so it says "none" across its three columns.
    if (faults.empty()) {
        html += "<tr><td colspan=\"3\">none</td></tr>";
    }
    // The faults are an object keyed by endpoint, not an array, so items() is needed to get the
    // key along with the fault.
    for (const auto& [endpoint, fault] : faults.items()) {
        std::string text;
        // Only the parts that are set appear, each ending in a space so that they can be joined in
        // any combination: a delay of 500 with status 503 reads "delay 500 ms status 503 ". A
        // delay or status of 0 counts as not set.
        if (fault["delayMs"].get<int>() > 0) {
            text += "delay " + Text(fault["delayMs"]) + " ms ";
        }
        if (fault["status"].get<int>() != 0) {
            text += "status " + Text(fault["status"]) + " ";
        }
        if (fault["malformed"].get<bool>()) {
            text += "malformed ";
        }
        if (fault["drop"].get<bool>()) {
            text += "drop ";
        }
        // The clear button carries just the endpoint. The script posts it to the faults route
        // without any other member, whereas the button for clearing all faults sends a DELETE.
        html += "<tr><td>" + EscapeHtml(endpoint) + "</td><td>" + EscapeHtml(text) +
                "</td><td class=\"controls\"><button data-clear-fault=\"" + EscapeHtml(endpoint) +
                "\">clear</button></td></tr>";
    }
    return html + "</table>";
}

std::string OutcomesTable(const Json& outcomes) {
    std::string html =
        "<h2>Active outcomes</h2><table id=\"outcomes\"><tr><th>endpoint</th><th>outcome</th><th>calls left</th>"
        "<th></th></tr>";
    if (outcomes.empty()) {
        html += "<tr><td colspan=\"4\">none</td></tr>";
    }
    for (const auto& [endpoint, outcome] : outcomes.items()) {
        // A null count means the outcome holds until it is cleared, so it must be caught before
        // Text would print the word null. A number is the calls still to come.
        const auto left = outcome["remaining"].is_null() ? std::string("every call") : Text(outcome["remaining"]);
        // The attribute name is part of the contract with the script: `data-clear-outcome` is read
        // there as `dataset.clearOutcome`, and its value is sent as the endpoint in a DELETE.
        html += "<tr><td>" + EscapeHtml(endpoint) + "</td><td>" + EscapeHtml(outcome["outcome"].get<std::string>()) +
                "</td><td>" + EscapeHtml(left) + "</td><td class=\"controls\"><button data-clear-outcome=\"" +
                EscapeHtml(endpoint) + "\">clear</button></td></tr>";
    }
    return html + "</table>";
}

// The dashboard's controls call the control API; the live part is fetched again every two
// seconds as the server renders it, so nothing is rendered twice.
constexpr const char* DASHBOARD_SCRIPT = R"JS(<script>
(function () {
  function post(method, path, body) {
    return fetch(path, {method: method, headers: {'Content-Type': 'application/json'},
                        body: body === undefined ? undefined : JSON.stringify(body)})
      .then(function (r) { return r.json(); })
      .then(function (answer) {
        document.getElementById('control-result').textContent =
          answer.code === 0 ? 'Done.' : 'Refused: ' + answer.message;
        return refresh();
      });
  }
  function refresh() {
    return fetch('/dashboard/live').then(function (r) { return r.text(); }).then(function (html) {
      var live = document.getElementById('live');
      if (live.innerHTML !== html) { live.innerHTML = html; }
    });
  }
  document.getElementById('fault-form').addEventListener('submit', function (e) {
    e.preventDefault();
    var f = e.target;
    post('POST', '/api/control/faults', {endpoint: f.endpoint.value, delayMs: Number(f.delayMs.value || 0),
      status: Number(f.status.value || 0), malformed: f.malformed.checked, drop: f.drop.checked});
  });
  document.getElementById('clear-faults').addEventListener('click', function () { post('DELETE', '/api/control/faults'); });
  document.getElementById('outcome-form').addEventListener('submit', function (e) {
    e.preventDefault();
    var f = e.target, choice = f.outcome.value.split(':');
    post('POST', '/api/control/outcome', {endpoint: choice[0], outcome: choice[1],
      count: f.count.value ? Number(f.count.value) : null});
  });
  document.getElementById('clear-outcomes').addEventListener('click', function () {
    post('DELETE', '/api/control/outcome');
  });
  document.getElementById('auto-confirm').addEventListener('change', function (e) {
    post('POST', '/api/control/auto-confirm', {on: e.target.checked});
  });
  document.getElementById('reset').addEventListener('click', function () {
    if (window.confirm('Forget every user, token, payment and record?')) { post('POST', '/api/control/reset'); }
  });
  document.getElementById('account-form').addEventListener('submit', function (e) {
    e.preventDefault();
    post('POST', '/api/control/account', {user: e.target.user.value});
  });
  document.getElementById('live').addEventListener('click', function (e) {
    var t = e.target;
    if (t.dataset.expire) { post('POST', '/api/control/expire', {userSn: t.dataset.expire}); }
    if (t.dataset.account) { post('POST', '/api/control/account', {user: t.dataset.account}); }
    if (t.dataset.clearFault) { post('POST', '/api/control/faults', {endpoint: t.dataset.clearFault}); }
    if (t.dataset.clearOutcome) { post('DELETE', '/api/control/outcome', {endpoint: t.dataset.clearOutcome}); }
  });
  setInterval(refresh, 2000);
})();
</script>)JS";

// The script keeps one row per message id in `rows`. Whichever event of a message comes first
// creates the row, so a platform call or reply may arrive before the message itself. Platform
// calls without an id get rows of their own, hidden while a method or outcome filter is set. Event
// data enters through textContent, so markup in it shows as text. Order keys join the ISO time,
// which sorts as text, with a digit 0, 1 or 2. A reset clears the rows but keeps the methods
// already listed in the filter.
constexpr const char* INSPECTOR_BODY = R"HTML(<style>
body{max-width:none}
#tools{margin-bottom:1em}#tools label{margin-right:1em}
.hint{color:#555;border:1px dashed #aaa;padding:.6em 1em;max-width:50em}
.row{border:1px solid #ccc;border-radius:4px;margin:0 0 .6em;padding:.4em .6em}
.row.unlinked{background:#f6f6f6}
.head span{margin-right:.8em}.time{color:#666;font-size:.9em}.method{font-weight:bold}
.part{margin:.3em 0 0 1.5em}.label{color:#555;font-size:.9em}
.call{border-left:3px solid #88a;padding-left:.5em;margin-top:.3em}.call.sandbox{border-color:#bbb}
.failure{color:#a00}
pre.json{white-space:pre;word-break:normal;overflow-wrap:normal;overflow-x:auto;background:#fafafa;
padding:.3em .5em;margin:.2em 0;max-width:100%}
.hide-unlinked .row.unlinked{display:none}.row.filtered{display:none}
</style>
<h1>Qavo sandbox inspector</h1>
<p><a href="/">dashboard</a> &middot; <span id="state">connecting&hellip;</span> &middot;
<a id="export" href="/api/inspector/export" download="session.jsonl">export the session</a>
(the JSON lines <code>qavo-host --record</code> writes)</p>
<form id="tools" onsubmit="return false">
<label>method <select id="filter-method"><option value="">all</option></select></label>
<label>outcome <select id="filter-outcome"><option value="">all</option>
<option value="accepted">accepted</option><option value="refused">refused</option>
<option value="success">reply: success</option><option value="failure">reply: failure</option>
<option value="waiting">no reply yet</option></select></label>
<label><input type="checkbox" id="show-unlinked" checked> show platform calls of no page message</label>
</form>
<p id="empty" class="hint">Nothing yet. Open a game in the host (<code>qavo-host</code>, or
<code>qavo-host --platform URL</code> with this sandbox's address): each page message it sends appears here
as it happens, with the platform calls it causes and its reply.</p>
<p id="no-match" class="hint" hidden>No message matches the filter.</p>
<div id="events"></div>
<script>
(function () {
  var rows = {};
  var methods = {};
  var list = document.getElementById('events');
  var methodFilter = document.getElementById('filter-method');
  var outcomeFilter = document.getElementById('filter-outcome');
  function el(tag, className, content) {
    var e = document.createElement(tag);
    if (className) { e.className = className; }
    if (content !== undefined) { e.textContent = content; }
    return e;
  }
  function json(value) { return el('pre', 'json', JSON.stringify(value === undefined ? null : value, null, 2)); }
  function when(time) { return time.replace('T', ' ').replace('Z', ' UTC'); }
  // "0.4 ms", "12 ms", "1.23 s": enough digits to compare, no more.
  function took(ms) {
    if (ms < 10) { return ms.toFixed(1) + ' ms'; }
    if (ms < 1000) { return Math.round(ms) + ' ms'; }
    return (ms / 1000).toFixed(ms < 10000 ? 2 : 1) + ' s';
  }
  function added(row) {
    list.insertBefore(row, list.firstChild);
    document.getElementById('empty').hidden = true;
    apply(row);
    noMatch();
  }
  function messageRow(id, time) {
    if (rows[id]) { return rows[id]; }
    var row = el('div', 'row message');
    row.dataset.id = String(id);
    row.dataset.outcome = 'waiting';
    var head = el('div', 'head');
    head.appendChild(el('span', 'time', when(time)));
    head.appendChild(el('span', 'id', '#' + id));
    head.appendChild(el('span', 'method', ''));
    head.appendChild(el('span', 'accepted', ''));
    head.appendChild(el('span', 'took', ''));
    row.appendChild(head);
    row.appendChild(el('div', 'part params'));
    row.appendChild(el('div', 'part calls'));
    row.appendChild(el('div', 'part reply'));
    rows[id] = row;
    added(row);
    return row;
  }
  function part(row, name) { return row.querySelector('.' + name); }
  function callView(e) {
    var call = el('div', 'call ' + (e.source === 'sdk' ? 'sdk' : 'sandbox'));
    call.dataset.call = e.call;
    var line = (e.source === 'sdk' ? 'SDK ' + e.call + ' ' + e.phase : 'sandbox ' + e.call) + (e.detail ? ': ' + e.detail : '');
    call.appendChild(el('div', 'line', line));
    if (e.data !== undefined) { call.appendChild(json(e.data)); }
    return call;
  }
  // Calls come from the host and from the sandbox, each by its own way: a row lists them by
  // time, and at the same millisecond an SDK call before what the sandbox did for it, an answer
  // after.
  function placeCall(calls, view, e) {
    view.dataset.order = e.time + (e.source !== 'sdk' ? '1' : e.phase === 'call' ? '0' : '2');
    var next = Array.prototype.find.call(calls.children, function (c) { return c.dataset.order > view.dataset.order; });
    calls.insertBefore(view, next || null);
  }
  function success(reply) { return !!reply && typeof reply === 'object' && reply.success === true; }
  function show(e) {
    if (e.kind === 'reset') {
      list.textContent = '';
      rows = {};
      document.getElementById('empty').hidden = false;
    } else if (e.kind === 'message') {
      var row = messageRow(e.id, e.time);
      row.dataset.method = e.method;
      row.dataset.accepted = e.accepted ? 'accepted' : 'refused';
      part(row, 'method').textContent = e.method || '(no method)';
      var accepted = part(row, 'accepted');
      accepted.textContent = e.accepted ? 'accepted' : 'refused: ' + e.reason;
      accepted.className = 'accepted ' + (e.accepted ? 'ok' : 'refused');
      var params = part(row, 'params');
      params.textContent = '';
      params.appendChild(el('div', 'label', 'params'));
      params.appendChild(json(e.params));
      if (e.method && !methods[e.method]) {
        methods[e.method] = true;
        var option = el('option', '', e.method);
        option.value = e.method;
        methodFilter.appendChild(option);
      }
      apply(row);
    } else if (e.kind === 'reply') {
      var replied = messageRow(e.id, e.time);
      replied.dataset.outcome = success(e.reply) ? 'success' : 'failure';
      part(replied, 'took').textContent = took(e.elapsedMs);
      var reply = part(replied, 'reply');
      reply.textContent = '';
      reply.appendChild(el('div', 'label' + (success(e.reply) ? '' : ' failure'), 'reply to ' + e.callback));
      reply.appendChild(json(e.reply));
      apply(replied);
    } else if (e.kind === 'platform') {
      if (e.id === null || e.id === undefined) {
        var own = el('div', 'row unlinked');
        var head = el('div', 'head');
        head.appendChild(el('span', 'time', when(e.time)));
        own.appendChild(head);
        own.appendChild(callView(e));
        added(own);
      } else {
        placeCall(part(messageRow(e.id, e.time), 'calls'), callView(e), e);
      }
    }
    noMatch();
  }
  function apply(row) {
    var method = methodFilter.value, outcome = outcomeFilter.value, hidden = false;
    if (row.classList.contains('unlinked')) {
      hidden = method !== '' || outcome !== '';
    } else {
      hidden = (method !== '' && row.dataset.method !== method) ||
        (outcome !== '' && row.dataset.accepted !== outcome && row.dataset.outcome !== outcome);
    }
    row.classList.toggle('filtered', hidden);
  }
  function noMatch() {
    var shown = list.querySelectorAll('.row.message:not(.filtered)').length;
    var any = list.children.length > 0;
    document.getElementById('no-match').hidden = !any || shown > 0 || (methodFilter.value === '' && outcomeFilter.value === '');
  }
  function refilter() {
    Array.prototype.forEach.call(list.children, apply);
    noMatch();
  }
  methodFilter.addEventListener('change', refilter);
  outcomeFilter.addEventListener('change', refilter);
  document.getElementById('show-unlinked').addEventListener('change', function (ev) {
    document.body.classList.toggle('hide-unlinked', !ev.target.checked);
  });
  var source = new EventSource('/api/inspector/stream');
  source.onopen = function () { document.getElementById('state').textContent = 'live'; };
  source.onerror = function () { document.getElementById('state').textContent = 'reconnecting…'; };
  source.onmessage = function (m) { show(JSON.parse(m.data)); };
})();
</script>)HTML";

}  // namespace

std::string Pages::StatusName(PaymentStatus status) {
    // There is no default case, so a compiler that checks enum switches can point out a new
    // status. The return after the switch serves numbers outside the enum, which PaymentsTable can
    // pass in from its cast.
    switch (status) {
    case PaymentStatus::Pending:
        return "Pending";
    case PaymentStatus::Paid:
        return "Paid";
    case PaymentStatus::Cancelled:
        return "Cancelled";
    case PaymentStatus::Refunded:
        return "Refunded";
    }
    return "Unknown";
}

// Returns plain text with the currency code behind the amount; callers escape it. How the number
// is written is left to AmountText, which is told the currency.
std::string Pages::Money(double amount, const std::string& currency) {
    return AmountText(amount, currency) + " " + currency;
}

std::string Pages::Amount(const PaymentRecord& payment) {
    // Multiplies the unrounded unit price and formats once. Formatting the unit price first and
    // multiplying that would carry its rounding into the total as many times as the quantity.
    return Money(payment.item.unitPrice * payment.item.quantity, payment.currency);
}

std::string Pages::ReadableTime(std::int64_t ms) {
    // The division drops the milliseconds: 1500 becomes second 1, shown as "1970-01-01 00:00:01
    // UTC".
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
    // Writes into the caller's own `utc`; plain gmtime returns a pointer to storage that other
    // threads may overwrite.
    gmtime_r(&seconds, &utc);
    // A time with a four-digit year takes 23 characters and the ending NUL, so 40 leaves room.
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
    return text;
}

std::string Pages::PaymentPage(const PaymentRecord& payment, bool autoConfirm) {
    // Escaped once here and then inserted as it stands into the result link and both form actions;
    // escaping it again there would damage an id that holds a special character.
    const auto base = "/pay/" + EscapeHtml(payment.paymentId);
    const auto& item = payment.item;
    std::string body = "<h1>Sandbox payment</h1>";
    if (!payment.hideLogo) {
        body += "<p><strong>Qavo sandbox</strong></p>";
    }
    // The address still needs escaping after the scheme check, because a quote in it would end the
    // src attribute.
    if (IsWebUrl(item.imageUrl)) {
        body += "<p><img src=\"" + EscapeHtml(item.imageUrl) + "\" alt=\"\" style=\"max-width:8em\"></p>";
    }
    // The total is written out instead of going through Row because its cell has an id, by which a
    // script or test can find it.
    body += "<table>" + Row("Item", item.itemName) + Row("Description", item.description) +
            Row("Unit price", Money(item.unitPrice, payment.currency)) +
            Row("Quantity", std::to_string(item.quantity)) + "<tr><th>Total</th><td id=\"total\">" +
            EscapeHtml(Amount(payment)) + "</td></tr>" + Row("Order", payment.orderId) +
            Row("Message", payment.message) + Row("Status", StatusName(payment.status)) + "</table>";
    // Paid, cancelled and refunded payments return here with a link to the result. The forms and
    // the automatic submit below are therefore reached only while the payment is pending, and
    // loading a settled page again does not confirm anything.
    if (payment.status != PaymentStatus::Pending) {
        body += "<p><a id=\"result\" href=\"" + base + "/result\">This payment is settled.</a></p>";
        return Document("Sandbox payment", body);
    }
    // Confirm and cancel are separate POST forms, so merely opening or reloading the page's
    // address does not settle the payment. They work without any script.
    body += "<p><form id=\"confirm-form\" method=\"post\" action=\"" + base +
            "/confirm\" style=\"display:inline\"><button id=\"confirm\" type=\"submit\">Confirm</button></form>"
            "<form id=\"cancel-form\" method=\"post\" action=\"" +
            base +
            "/cancel\" style=\"display:inline\"><button id=\"cancel\" type=\"submit\">Cancel</button></form></p>";
    // Submits the same form the player would, so automatic confirmation takes the same route as a
    // click. The script has to follow the form in the page: it runs as soon as it is parsed, and
    // the element must exist by then.
    if (autoConfirm) {
        body += "<script>document.getElementById('confirm-form').submit();</script>";
    }
    return Document("Sandbox payment", body);
}

std::string Pages::ResultPage(const PaymentRecord& payment) {
    const auto status = StatusName(payment.status);
    // `data-status` holds the number behind the status, so a script can read it without depending
    // on the English word beside it, which is there for the player.
    const auto body = "<h1 id=\"status\" data-status=\"" + std::to_string(static_cast<int>(payment.status)) + "\">" +
                      EscapeHtml(status) + "</h1><table>" + Row("Payment", payment.paymentId) +
                      Row("Item", payment.item.itemName) + Row("Total", Amount(payment)) + "</table>";
    return Document("Payment " + status, body);
}

std::string Pages::NotFoundPage() {
    return Document("Not found", "<h1>Payment not found</h1>");
}

// Renders the part of the dashboard that changes. Dashboard embeds it for the first view and the
// script fetches it again from /dashboard/live, so both show the same markup. `status` must have
// the members read here with the expected kinds: autoConfirm is a boolean, for example, and
// account is a string when one is chosen.
std::string Pages::DashboardLive(const Json& status) {
    // Refers into `status` without copying, which is fine as the caller's value outlives this
    // call.
    const auto& dropped = status["dropped"];
    std::string html =
        "<p id=\"summary\">Auto-confirm: " + std::string(status["autoConfirm"].get<bool>() ? "on" : "off") +
        " &middot; test account: <span id=\"account\">" +
        EscapeHtml(status["account"].is_string() ? status["account"].get<std::string>() : "as each sign-in asks") +
        "</span> &middot; dropped as too old: " + EscapeHtml(Text(dropped["payments"])) + " payments, " +
        EscapeHtml(Text(dropped["events"])) + " events, " + EscapeHtml(Text(dropped["tracks"])) + " records</p>";
    // Analytics events get a readable time column; custom event records are passed with false and
    // show only their JSON, even when they hold a "time" member.
    html += FaultsTable(status["faults"]) + OutcomesTable(status["outcomes"]) + UsersTable(status["users"]) + PaymentsTable(status["payments"]) +
            DeliveriesTable(status["deliveries"]) + RecordsTable("Analytics events", status["events"], true) +
            RecordsTable("Custom event records", status["tracks"], false);
    return html;
}

// Puts the controls in front of the live section and outside it, so a refresh does not wipe what
// is being typed into a form. The price is that the auto-confirm box and the account field show
// the status as of page load, while the summary in the live part follows later changes.
std::string Pages::Dashboard(const Json& status, const std::string& webhookSecret,
                             const std::vector<std::string>& callbackHosts) {
    std::string endpoints;
    // The option texts double as values: an option without a value attribute submits its text, so
    // the script receives the endpoint name itself.
    for (const auto& endpoint : API_ENDPOINTS) {
        endpoints += "<option>" + EscapeHtml(endpoint.name) + "</option>";
    }
    std::string outcomes;
    for (const auto& endpoint : API_ENDPOINTS) {
        auto names = Outcome::NamesOf(endpoint.name);
        // Splits the list NamesOf gives, relying on its ", " separator. For login, "cancelled,
        // banned" first yields "cancelled" and leaves "banned"; then no comma is found, so the
        // rest is taken whole and names becomes empty, which ends the loop. An endpoint without
        // outcomes starts out empty and adds no option.
        while (!names.empty()) {
            const auto comma = names.find(", ");
            const auto name = names.substr(0, comma);
            names = comma == std::string::npos ? std::string() : names.substr(comma + 2);
            // Joins both parts into one option value, such as "login:cancelled". The script splits
            // it at the colon again, so neither part may contain one.
            const auto value = std::string(endpoint.name) + ":" + name;
            outcomes += "<option value=\"" + EscapeHtml(value) + "\">" + EscapeHtml(value) + "</option>";
        }
    }
    // "loopback" always heads the list, also when no other host is given. The hosts are joined as
    // plain text and escaped together where the list is inserted.
    std::string hosts = "loopback";
    for (const auto& host : callbackHosts) {
        hosts += ", " + host;
    }
    std::string body =
        "<h1>Qavo sandbox platform</h1><p><a href=\"/inspector\" id=\"inspector-link\">live inspector</a>"
        " &middot; <a href=\"/api/status\">status JSON</a></p>";
    // The script finds these elements by id and the fields by name, so renaming one here means
    // changing it there too. The min and max attributes only guide the browser's form. A count
    // left empty is sent as null, which the placeholder "every" announces, while an empty delay or
    // status is sent as 0.
    body +=
        "<fieldset><legend>Controls</legend>"
        "<form id=\"fault-form\">Fault on <select name=\"endpoint\">" +
        endpoints +
        "</select> delay <input name=\"delayMs\" type=\"number\" min=\"0\" max=\"60000\" value=\"0\" size=\"6\"> ms,"
        " status <input name=\"status\" type=\"number\" min=\"0\" max=\"599\" value=\"0\" size=\"4\">"
        " <label><input name=\"malformed\" type=\"checkbox\"> malformed</label>"
        " <label><input name=\"drop\" type=\"checkbox\"> drop</label>"
        " <button id=\"set-fault\" type=\"submit\">set</button>"
        "<button id=\"clear-faults\" type=\"button\">clear all faults</button></form>"
        "<form id=\"outcome-form\">Platform outcome <select name=\"outcome\">" +
        outcomes +
        "</select> for the next <input name=\"count\" type=\"number\" min=\"1\" max=\"1000000\" size=\"6\""
        " placeholder=\"every\"> calls <button id=\"set-outcome\" type=\"submit\">set</button>"
        "<button id=\"clear-outcomes\" type=\"button\">clear all outcomes</button></form>"
        "<p><label><input id=\"auto-confirm\" type=\"checkbox\"" +
        std::string(status["autoConfirm"].get<bool>() ? " checked" : "") +
        "> auto-confirm payments</label></p>"
        "<form id=\"account-form\">Sign every player in as <input name=\"user\" maxlength=\"64\" value=\"" +
        EscapeHtml(status["account"].is_string() ? status["account"].get<std::string>() : "") +
        "\" placeholder=\"(as each sign-in asks)\"> <button id=\"set-account\" type=\"submit\">switch</button></form>"
        "<p><button id=\"reset\" type=\"button\">reset</button> <span id=\"control-result\"></span></p>"
        "<p>Payment outcomes are posted to callback URLs on " +
        EscapeHtml(hosts) +
        ", signed with <code>X-Qavo-Signature: sha256=HMAC-SHA256(secret, body)</code>; secret: <code id=\"secret\">" +
        EscapeHtml(webhookSecret) + "</code></p></fieldset>";
    // The script must come last: it looks up the controls and `live` as soon as it runs, and a
    // lookup that finds nothing would throw and stop the rest of its setup, including the
    // two-second refresh. The id "live" is also what it refills.
    body += "<div id=\"live\">" + DashboardLive(status) + "</div>" + DASHBOARD_SCRIPT;
    return Document("Qavo sandbox platform", body);
}

// Needs no data from the server's side: the page is the same for each request, and its script
// opens /api/inspector/stream to receive the events. The constant is already markup, so it goes to
// Document unescaped.
std::string Pages::InspectorPage() {
    return Document("Qavo sandbox inspector", INSPECTOR_BODY);
}

}  // namespace Sandbox

#include "sandbox/Pages.h"

#include <cstdio>
#include <ctime>

#include "engine/TextEncoding.h"
#include "sandbox/Endpoints.h"
#include "sandbox/HtmlEscape.h"
#include "sandbox/Outcome.h"

namespace Sandbox {

namespace {

constexpr const char* STYLE =
    "<style>body{font-family:sans-serif;margin:2em;max-width:60em}"
    "button{font-size:1.1em;margin-right:1em;padding:.4em 1.2em}"
    "table{border-collapse:collapse;margin-bottom:1em}td,th{border:1px solid #ccc;padding:.2em .5em;text-align:left;"
    "vertical-align:top}pre{white-space:pre-wrap;word-break:break-all;margin:0}"
    ".controls button{font-size:.9em;padding:.2em .6em;margin:.1em}.refused{color:#a00}.ok{color:#070}"
    "fieldset{margin-bottom:1em}</style>";

std::string Document(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + EscapeHtml(title) + "</title>" + STYLE +
           "</head><body>" + body + "</body></html>\n";
}

bool IsWebUrl(const std::string& url) {
    const auto scheme = Engine::TextEncoding::SchemeOf(url);
    return scheme == "http" || scheme == "https";
}

std::string Row(const std::string& label, const std::string& value) {
    return "<tr><th>" + EscapeHtml(label) + "</th><td>" + EscapeHtml(value) + "</td></tr>";
}

std::string JsonCell(const Json& value) {
    return "<td><pre>" + EscapeHtml(JsonBody::Write(value)) + "</pre></td>";
}

std::string Text(const Json& value) {
    return value.is_string() ? value.get<std::string>() : JsonBody::Write(value);
}

std::string Cell(const Json& value) {
    return "<td>" + EscapeHtml(Text(value)) + "</td>";
}

std::string TimeCell(const Json& ms) {
    return "<td>" + EscapeHtml(ms.is_number_integer() ? Pages::ReadableTime(ms.get<std::int64_t>()) : Text(ms)) +
           "</td>";
}

std::string UsersTable(const Json& users) {
    std::string html =
        "<h2>Users</h2><table id=\"users\"><tr><th>user</th><th>userSn</th><th>uuid</th><th>signed "
        "in</th><th></th></tr>";
    for (const auto& user : users) {
        const bool signedIn = user["signedIn"].get<bool>();
        html += "<tr>" + Cell(user["user"]) + Cell(user["userSn"]) + Cell(user["uuid"]) + "<td>" +
                (signedIn ? "yes" : "no") + "</td><td class=\"controls\">";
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
        const auto status = static_cast<PaymentStatus>(payment["paymentStatus"].get<int>());
        const auto currency = Text(payment["currency"]);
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

std::string DeliveriesTable(const Json& deliveries) {
    std::string html =
        "<h2>Payment outcomes sent</h2><table "
        "id=\"deliveries\"><tr><th>payment</th><th>outcome</th><th>callbackUrl</th>"
        "<th>state</th><th>attempts</th></tr>";
    for (const auto& delivery : deliveries) {
        std::string attempts;
        for (const auto& attempt : delivery["attempts"]) {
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

std::string RecordsTable(const std::string& title, const Json& records, bool timed) {
    std::string html = "<h2>" + EscapeHtml(title) + "</h2><table>";
    for (const auto& record : records) {
        html += "<tr>";
        if (timed && record.contains("time")) {
            html += TimeCell(record["time"]);
        }
        html += JsonCell(record) + "</tr>";
    }
    return html + "</table>";
}

std::string FaultsTable(const Json& faults) {
    std::string html = "<h2>Active faults</h2><table id=\"faults\"><tr><th>endpoint</th><th>fault</th><th></th></tr>";
    if (faults.empty()) {
        html += "<tr><td colspan=\"3\">none</td></tr>";
    }
    for (const auto& [endpoint, fault] : faults.items()) {
        std::string text;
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
        const auto left = outcome["remaining"].is_null() ? std::string("every call") : Text(outcome["remaining"]);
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

constexpr const char* INSPECTOR_BODY = R"HTML(<h1>Qavo sandbox inspector</h1>
<p><a href="/">dashboard</a> &middot; <span id="state">connecting&hellip;</span> &middot;
<label><input type="checkbox" id="platform-only-sandbox" checked> show the sandbox's own calls</label></p>
<table id="events"><thead><tr><th>time</th><th>#</th><th>message</th><th>params</th><th>accepted</th>
<th>reply</th><th>took</th><th>platform calls</th></tr></thead><tbody></tbody></table>
<script>
(function () {
  var rows = {};
  var body = document.querySelector('#events tbody');
  function cell(row, index) { return row.children[index]; }
  function text(el, value) { el.textContent = value; return el; }
  function pre(value) { var p = document.createElement('pre'); p.textContent = JSON.stringify(value, null, 1); return p; }
  function rowFor(id, time) {
    if (id !== null && rows[id]) { return rows[id]; }
    var row = document.createElement('tr');
    for (var i = 0; i < 8; ++i) { row.appendChild(document.createElement('td')); }
    text(cell(row, 0), time.replace('T', ' ').replace('Z', ' UTC'));
    text(cell(row, 1), id === null ? '' : String(id));
    body.insertBefore(row, body.firstChild);
    if (id !== null) { rows[id] = row; }
    return row;
  }
  function show(e) {
    if (e.kind === 'message') {
      var row = rowFor(e.id, e.time);
      row.dataset.method = e.method;
      text(cell(row, 2), e.method || '(no method)');
      cell(row, 3).appendChild(pre(e.params));
      var accepted = text(cell(row, 4), e.accepted ? 'accepted' : 'refused: ' + e.reason);
      accepted.className = e.accepted ? 'ok' : 'refused';
    } else if (e.kind === 'reply') {
      var reply = rowFor(e.id, e.time);
      reply.dataset.replied = '1';
      cell(reply, 5).appendChild(text(document.createElement('div'), e.callback));
      cell(reply, 5).appendChild(pre(e.reply));
      text(cell(reply, 6), e.elapsedMs + ' ms');
    } else if (e.kind === 'platform') {
      var call = rowFor(e.id, e.time);
      if (e.id === null) { call.className = 'sandbox-call'; text(cell(call, 2), '(platform)'); }
      var line = document.createElement('div');
      line.className = 'platform';
      line.textContent = e.call + ': ' + e.detail;
      cell(call, 7).appendChild(line);
    }
  }
  document.getElementById('platform-only-sandbox').addEventListener('change', function (ev) {
    document.body.classList.toggle('hide-sandbox', !ev.target.checked);
  });
  var source = new EventSource('/api/inspector/stream');
  source.onopen = function () { document.getElementById('state').textContent = 'live'; };
  source.onerror = function () { document.getElementById('state').textContent = 'reconnecting…'; };
  source.onmessage = function (m) { show(JSON.parse(m.data)); };
})();
</script>
<style>.hide-sandbox .sandbox-call{display:none}</style>)HTML";

}  // namespace

std::string Pages::StatusName(PaymentStatus status) {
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

std::string Pages::Money(double amount, const std::string& currency) {
    return AmountText(amount, currency) + " " + currency;
}

std::string Pages::Amount(const PaymentRecord& payment) {
    return Money(payment.item.unitPrice * payment.item.quantity, payment.currency);
}

std::string Pages::ReadableTime(std::int64_t ms) {
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
    return text;
}

std::string Pages::PaymentPage(const PaymentRecord& payment, bool autoConfirm) {
    const auto base = "/pay/" + EscapeHtml(payment.paymentId);
    const auto& item = payment.item;
    std::string body = "<h1>Sandbox payment</h1>";
    if (!payment.hideLogo) {
        body += "<p><strong>Qavo sandbox</strong></p>";
    }
    if (IsWebUrl(item.imageUrl)) {
        body += "<p><img src=\"" + EscapeHtml(item.imageUrl) + "\" alt=\"\" style=\"max-width:8em\"></p>";
    }
    body += "<table>" + Row("Item", item.itemName) + Row("Description", item.description) +
            Row("Unit price", Money(item.unitPrice, payment.currency)) +
            Row("Quantity", std::to_string(item.quantity)) + "<tr><th>Total</th><td id=\"total\">" +
            EscapeHtml(Amount(payment)) + "</td></tr>" + Row("Order", payment.orderId) +
            Row("Message", payment.message) + Row("Status", StatusName(payment.status)) + "</table>";
    if (payment.status != PaymentStatus::Pending) {
        body += "<p><a id=\"result\" href=\"" + base + "/result\">This payment is settled.</a></p>";
        return Document("Sandbox payment", body);
    }
    body += "<p><form id=\"confirm-form\" method=\"post\" action=\"" + base +
            "/confirm\" style=\"display:inline\"><button id=\"confirm\" type=\"submit\">Confirm</button></form>"
            "<form id=\"cancel-form\" method=\"post\" action=\"" +
            base +
            "/cancel\" style=\"display:inline\"><button id=\"cancel\" type=\"submit\">Cancel</button></form></p>";
    if (autoConfirm) {
        body += "<script>document.getElementById('confirm-form').submit();</script>";
    }
    return Document("Sandbox payment", body);
}

std::string Pages::ResultPage(const PaymentRecord& payment) {
    const auto status = StatusName(payment.status);
    const auto body = "<h1 id=\"status\" data-status=\"" + std::to_string(static_cast<int>(payment.status)) + "\">" +
                      EscapeHtml(status) + "</h1><table>" + Row("Payment", payment.paymentId) +
                      Row("Item", payment.item.itemName) + Row("Total", Amount(payment)) + "</table>";
    return Document("Payment " + status, body);
}

std::string Pages::NotFoundPage() {
    return Document("Not found", "<h1>Payment not found</h1>");
}

std::string Pages::DashboardLive(const Json& status) {
    const auto& dropped = status["dropped"];
    std::string html =
        "<p id=\"summary\">Auto-confirm: " + std::string(status["autoConfirm"].get<bool>() ? "on" : "off") +
        " &middot; test account: <span id=\"account\">" +
        EscapeHtml(status["account"].is_string() ? status["account"].get<std::string>() : "as each sign-in asks") +
        "</span> &middot; dropped as too old: " + EscapeHtml(Text(dropped["payments"])) + " payments, " +
        EscapeHtml(Text(dropped["events"])) + " events, " + EscapeHtml(Text(dropped["tracks"])) + " records</p>";
    html += FaultsTable(status["faults"]) + OutcomesTable(status["outcomes"]) + UsersTable(status["users"]) + PaymentsTable(status["payments"]) +
            DeliveriesTable(status["deliveries"]) + RecordsTable("Analytics events", status["events"], true) +
            RecordsTable("Custom event records", status["tracks"], false);
    return html;
}

std::string Pages::Dashboard(const Json& status, const std::string& webhookSecret,
                             const std::vector<std::string>& callbackHosts) {
    std::string endpoints;
    for (const auto& endpoint : API_ENDPOINTS) {
        endpoints += "<option>" + EscapeHtml(endpoint.name) + "</option>";
    }
    std::string outcomes;
    for (const auto& endpoint : API_ENDPOINTS) {
        auto names = Outcome::NamesOf(endpoint.name);
        while (!names.empty()) {
            const auto comma = names.find(", ");
            const auto name = names.substr(0, comma);
            names = comma == std::string::npos ? std::string() : names.substr(comma + 2);
            const auto value = std::string(endpoint.name) + ":" + name;
            outcomes += "<option value=\"" + EscapeHtml(value) + "\">" + EscapeHtml(value) + "</option>";
        }
    }
    std::string hosts = "loopback";
    for (const auto& host : callbackHosts) {
        hosts += ", " + host;
    }
    std::string body =
        "<h1>Qavo sandbox platform</h1><p><a href=\"/inspector\" id=\"inspector-link\">live inspector</a>"
        " &middot; <a href=\"/api/status\">status JSON</a></p>";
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
    body += "<div id=\"live\">" + DashboardLive(status) + "</div>" + DASHBOARD_SCRIPT;
    return Document("Qavo sandbox platform", body);
}

std::string Pages::InspectorPage() {
    return Document("Qavo sandbox inspector", INSPECTOR_BODY);
}

}  // namespace Sandbox

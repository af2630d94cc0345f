/*
 * Builds complete HTML pages as strings, from payment records and from the status JSON. Small
 * helpers make rows, cells and tables, and the page functions join these fragments and hand them
 * to one wrapper that adds the head and the style. Escaping happens where a value enters a
 * fragment, so finished fragments are joined as they are and must not be escaped again. Nothing
 * here keeps state between calls; a page depends only on the arguments it is given.
 */
#include "sandbox/Pages.h"

#include <cstdio>

#include "sandbox/HtmlEscape.h"

namespace Sandbox {

namespace {

constexpr const char* STYLE =
    "<style>body{font-family:sans-serif;margin:2em;max-width:40em}"
    "button{font-size:1.1em;margin-right:1em;padding:.4em 1.2em}"
    "table{border-collapse:collapse}td,th{border:1px solid #ccc;padding:.2em .5em;text-align:left}"
    "pre{white-space:pre-wrap;word-break:break-all;margin:0}</style>";

// Escapes the title but inserts `body` as markup, so callers must have escaped the values inside
// it.
std::string Document(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + EscapeHtml(title) + "</title>" + STYLE +
           "</head><body>" + body + "</body></html>\n";
}

// Compares the prefix in lower case only; relative, empty and "data:" URLs do not pass.
bool IsWebUrl(const std::string& url) {
    return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
}

std::string Row(const std::string& label, const std::string& value) {
    return "<tr><th>" + EscapeHtml(label) + "</th><td>" + EscapeHtml(value) + "</td></tr>";
}

std::string JsonCell(const Json& value) {
    return "<td><pre>" + EscapeHtml(JsonBody::Write(value)) + "</pre></td>";
}

// A string comes back without its JSON quotes, anything else as its JSON text: "p1" gives p1 and
// the number 3 gives 3.
std::string Text(const Json& value) {
    return value.is_string() ? value.get<std::string>() : JsonBody::Write(value);
}

std::string UsersTable(const Json& users) {
    std::string html = "<h2>Users</h2><table><tr><th>user</th><th>userSn</th><th>uuid</th><th>signed in</th></tr>";
    // The const operator[] neither adds a missing key nor reports it, so each entry must hold all
    // four members; `signedIn` must also be a boolean, or get<bool>() throws.
    for (const auto& user : users) {
        html += "<tr><td>" + EscapeHtml(Text(user["user"])) + "</td><td>" + EscapeHtml(Text(user["userSn"])) +
                "</td><td>" + EscapeHtml(Text(user["uuid"])) + "</td><td>" +
                (user["signedIn"].get<bool>() ? "yes" : "no") + "</td></tr>";
    }
    return html + "</table>";
}

std::string PaymentsTable(const Json& payments) {
    std::string html =
        "<h2>Payments</h2><table><tr><th>paymentId</th><th>status</th><th>orderId</th><th>item</th>"
        "<th>unit price</th><th>quantity</th><th>currency</th><th>userSn</th></tr>";
    for (const auto& payment : payments) {
        const auto id = Text(payment["paymentId"]);
        // A number that matches no enumerator survives the cast, and StatusName then shows it as
        // "Unknown".
        const auto status = static_cast<PaymentStatus>(payment["paymentStatus"].get<int>());
        html += "<tr><td><a href=\"/pay/" + EscapeHtml(id) + "\">" + EscapeHtml(id) + "</a></td><td>" +
                EscapeHtml(Pages::StatusName(status)) + "</td><td>" + EscapeHtml(Text(payment["orderId"])) +
                "</td><td>" + EscapeHtml(Text(payment["item"]["itemName"])) + "</td><td>" +
                EscapeHtml(Text(payment["item"]["unitPrice"])) + "</td><td>" +
                EscapeHtml(Text(payment["item"]["quantity"])) + "</td><td>" + EscapeHtml(Text(payment["currency"])) +
                "</td><td>" + EscapeHtml(Text(payment["userSn"])) + "</td></tr>";
    }
    return html + "</table>";
}

std::string RecordsTable(const std::string& title, const Json& records) {
    std::string html = "<h2>" + EscapeHtml(title) + "</h2><table>";
    for (const auto& record : records) {
        html += "<tr>" + JsonCell(record) + "</tr>";
    }
    return html + "</table>";
}

}  // namespace

std::string Pages::StatusName(PaymentStatus status) {
    switch (status) {
        case PaymentStatus::Pending: return "Pending";
        case PaymentStatus::Paid: return "Paid";
        case PaymentStatus::Cancelled: return "Cancelled";
    }
    return "Unknown";
}

std::string Pages::Amount(const PaymentRecord& payment) {
    char total[64];
    // A unit price of 6.25 and a quantity of 2 give 12.5, printed as "12.50".
    std::snprintf(total, sizeof total, "%.2f", payment.item.unitPrice * payment.item.quantity);
    return std::string(total) + " " + payment.currency;
}

std::string Pages::PaymentPage(const PaymentRecord& payment, bool autoConfirm) {
    // Escaped once here, because the base goes into the attributes of the result link and both
    // forms.
    const auto base = "/pay/" + EscapeHtml(payment.paymentId);
    const auto& item = payment.item;
    std::string body = "<h1>Sandbox payment</h1>";
    if (!payment.hideLogo) {
        body += "<p><strong>Qavo sandbox</strong></p>";
    }
    // The URL comes from the order; one that fails the check only leaves the picture out, and the
    // rest of the page is unchanged.
    if (IsWebUrl(item.imageUrl)) {
        body += "<p><img src=\"" + EscapeHtml(item.imageUrl) + "\" alt=\"\" style=\"max-width:8em\"></p>";
    }
    body += "<table>" + Row("Item", item.itemName) + Row("Description", item.description) +
            Row("Unit price", std::to_string(item.unitPrice) + " " + payment.currency) +
            Row("Quantity", std::to_string(item.quantity)) + Row("Total", Amount(payment)) +
            Row("Order", payment.orderId) + Row("Message", payment.message) +
            Row("Status", StatusName(payment.status)) + "</table>";
    // A settled payment returns before the forms are added, so auto-confirm has nothing to submit
    // and cannot post again.
    if (payment.status != PaymentStatus::Pending) {
        body += "<p><a id=\"result\" href=\"" + base + "/result\">This payment is settled.</a></p>";
        return Document("Sandbox payment", body);
    }
    body += "<p><form id=\"confirm-form\" method=\"post\" action=\"" + base +
            "/confirm\" style=\"display:inline\"><button id=\"confirm\" type=\"submit\">Confirm</button></form>"
            "<form id=\"cancel-form\" method=\"post\" action=\"" + base +
            "/cancel\" style=\"display:inline\"><button id=\"cancel\" type=\"submit\">Cancel</button></form></p>";
    // The script must come after the form in the document, because it looks the form up by id as
    // soon as it runs.
    if (autoConfirm) {
        body += "<script>document.getElementById('confirm-form').submit();</script>";
    }
    return Document("Sandbox payment", body);
}

std::string Pages::ResultPage(const PaymentRecord& payment) {
    const auto status = StatusName(payment.status);
    // The attribute carries the status as a number beside the displayed word, so a program reading
    // the page need not interpret the text.
    const auto body = "<h1 id=\"status\" data-status=\"" + std::to_string(static_cast<int>(payment.status)) + "\">" +
                      EscapeHtml(status) + "</h1><table>" + Row("Payment", payment.paymentId) +
                      Row("Item", payment.item.itemName) + Row("Total", Amount(payment)) + "</table>";
    return Document("Payment " + status, body);
}

std::string Pages::NotFoundPage() {
    return Document("Not found", "<h1>Payment not found</h1>");
}

std::string Pages::Dashboard(const Json& status, bool autoConfirm) {
    std::string body = "<h1>Qavo sandbox platform</h1><p>Auto-confirm: ";
    body += autoConfirm ? "on" : "off";
    body += " &middot; <a href=\"/api/status\">status JSON</a></p>";
    // `status` must hold these four keys, for the same reason as the members in UsersTable.
    body += UsersTable(status["users"]) + PaymentsTable(status["payments"]) +
            RecordsTable("Analytics events", status["events"]) + RecordsTable("Custom event records", status["tracks"]);
    return Document("Qavo sandbox platform", body);
}

}  // namespace Sandbox

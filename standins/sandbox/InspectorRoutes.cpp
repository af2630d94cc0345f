/*
 * Connects the inspector to HTTP: the host posts events in, and the page, the JSON list, the
 * download and the stream read them back out. The handlers keep no state of their own and work on
 * the one Inspector held by reference. The routes and the streams capture `this`, so this object
 * and its Inspector must outlive both.
 */
#include "sandbox/InspectorRoutes.h"

#include <memory>

#include "sandbox/Pages.h"
#include "sandbox/RequestReaders.h"
#include "sandbox/Responses.h"
#include "sandbox/TrafficLines.h"

namespace Sandbox {

using namespace Responses;

void InspectorRoutes::AddTo(Router& router) {
    router.Add("POST", "/api/inspector/events", [this](const HttpRequest& request) { return AddEvent(request); });
    router.Add("GET", "/api/inspector/events",
               [this](const HttpRequest&) { return JsonResponse(m_inspector.Events()); });
    router.Add("GET", "/api/inspector/export", [this](const HttpRequest&) { return Export(); });
    router.Add("GET", "/api/inspector/stream", [this](const HttpRequest& request) { return Stream(request); });
    router.Add("GET", "/inspector", [](const HttpRequest&) { return HtmlResponse(Pages::InspectorPage()); });
}

HttpResponse InspectorRoutes::AddEvent(const HttpRequest& request) {
    // Checked before parsing, so an oversized body costs no parse: 65536 bytes still pass, 65537
    // are answered with 413.
    if (request.body.size() > Inspector::MAX_EVENT_BYTES) {
        return JsonResponse(Answer(EXCEPTION_CODE, "Request too large"), 413);
    }
    const auto body = JsonBody::Parse(request.body);
    if (!body) {
        return ControlError(RequestReaders::MALFORMED);
    }
    const auto added = m_inspector.Add(*body);
    return added ? Ok() : ControlError(added.Problem());
}

HttpResponse InspectorRoutes::Export() const {
    TrafficLines lines;
    // Events() returns by value; the named copy keeps the array alive while the loop refers into
    // it.
    const auto kept = m_inspector.Events();
    for (const auto& event : kept["events"]) {
        lines.Add(event);
    }
    HttpResponse response;
    response.contentType = "application/jsonl; charset=utf-8";
    response.headers.emplace_back("Content-Disposition", "attachment; filename=\"session.jsonl\"");
    response.body = lines.Text();
    return response;
}

HttpResponse InspectorRoutes::Stream(const HttpRequest& request) const {
    HttpResponse response;
    response.contentType = "text/event-stream; charset=utf-8";
    auto start = std::make_shared<EventStreamStart>();
    // A browser's EventSource sends this header when it reconnects, so the stream can resume after
    // the last event it received.
    const auto last = request.Header("last-event-id");
    if (!last.empty() && last.size() <= 20 && last.find_first_not_of("0123456789") == std::string::npos) {
        start->after = std::stoull(last);
    }
    start->since = [this](std::uint64_t after) { return m_inspector.Since(after); };
    response.stream = std::move(start);
    return response;
}

}  // namespace Sandbox

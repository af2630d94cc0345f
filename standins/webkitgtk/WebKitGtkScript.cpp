/*
 * Evaluates a script in a web view and turns the outcome into a Payload. EvaluateScript puts the
 * caller's liveness token and completion into a heap record, which travels through WebKit as the
 * callback's user data. OnEvaluated takes that record back, fills the Payload and runs the
 * completion unless the call was dropped.
 */
#include "webkitgtk/WebKitGtkScript.h"

#include "engine/Exception.h"
#include "webkitgtk/GLibPtr.h"

#include <utility>

namespace Platform {
namespace {

struct EvaluationCall {
    Engine::Liveness alive;
    std::function<void(Payload)> completion;
};

void OnEvaluated(GObject* source, GAsyncResult* result, gpointer data) {
    // Takes the record back from the raw pointer, so that it is freed on every return below.
    std::unique_ptr<EvaluationCall> call(static_cast<EvaluationCall*>(data));
    GError* failure = nullptr;
    const GLibPtr<JSCValue> value(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &failure));
    const GLibPtr<GError, g_error_free> error(failure);
    Payload payload;
    bool dropped = false;
    if (error) {
        dropped = g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED);
        // A GError code can be 0 (G_IO_ERROR_FAILED is), which would read as success, so 0 is
        // reported as -1.
        payload.resultCode = error->code != 0 ? error->code : -1;
        payload.data = error->message ? error->message : "";
    } else {
        payload.data = ScriptValueText(value.get());
    }
    if (dropped || call->alive.Expired() || !call->completion) {
        return;
    }
    Engine::RunGuarded([&] { call->completion(std::move(payload)); });
}

}  // namespace

void EvaluateScript(WebKitWebView* view, const std::string& script, GCancellable* cancellable, Engine::Liveness alive,
                    std::function<void(Payload)> completion, const char* world) {
    auto* call = new EvaluationCall{std::move(alive), std::move(completion)};
    webkit_web_view_evaluate_javascript(view, script.data(), static_cast<gssize>(script.size()), world, nullptr,
                                        cancellable, OnEvaluated, call);
}

std::string ScriptValueText(JSCValue* value) {
    GLibPtr<char, g_free> text;
    // Strings skip JSON, which would add quotes: the string ab stays ab. Functions are objects
    // too, but are printed as source.
    if (!jsc_value_is_string(value) && (jsc_value_is_object(value) || jsc_value_is_array(value)) &&
        !jsc_value_is_function(value)) {
        text.reset(jsc_value_to_json(value, 0));
    }
    if (!text) {
        text.reset(jsc_value_to_string(value));
    }
    return text ? std::string(text.get()) : std::string();
}

}  // namespace Platform

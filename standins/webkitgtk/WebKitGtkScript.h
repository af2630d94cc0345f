#pragma once

#include "engine/WeakSelf.h"
#include "platform/webview/Payload.h"

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>

namespace Platform {

// Runs `script` in the main frame of `view`. `completion` gets the value as text (strings as
// they are, objects and arrays as JSON, other values as JavaScript prints them) or a non-zero
// result code and the error text. It does not run once `alive` has expired or `cancellable`
// was cancelled.
// `world` names an isolated script world; null is the page's own.
void EvaluateScript(WebKitWebView* view, const std::string& script, GCancellable* cancellable, Engine::Liveness alive,
                    std::function<void(Payload)> completion, const char* world = nullptr);

// A JavaScript value as text, as EvaluateScript reports it.
std::string ScriptValueText(JSCValue* value);

}  // namespace Platform

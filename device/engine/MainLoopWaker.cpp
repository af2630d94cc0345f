/*
 * Holds one process-wide handler and runs it on whichever thread asks for a wake.
 */
#include "engine/MainLoopWaker.h"

#include <memory>
#include <mutex>

namespace Engine {
namespace {

std::mutex g_mutex;
std::shared_ptr<const std::function<void()>> g_handler;

}  // namespace

void MainLoopWaker::Set(std::function<void()> handler) {
    auto shared = handler ? std::make_shared<const std::function<void()>>(std::move(handler)) : nullptr;
    std::lock_guard lock(g_mutex);
    g_handler = std::move(shared);
}

void MainLoopWaker::Wake() {
    std::shared_ptr<const std::function<void()>> handler;
    {
        std::lock_guard lock(g_mutex);
        // The copy keeps the handler alive if it is replaced meanwhile, and calling it unlocked
        // lets it call Set without deadlock.
        handler = g_handler;
    }
    if (handler) {
        (*handler)();
    }
}

}  // namespace Engine

#pragma once
// How an adapter receives its SDK's callbacks. An SDK may call its listener on a thread of its
// own; the listener only copies the event's arguments into a call posted to the engine's
// main-thread queue, and the adapter's handler runs there, in the next frame, if the adapter
// still exists. Nothing of the game is touched on the SDK's thread.
#include "engine/core/log.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/main_thread.h"

namespace game {

// `fn(adapter)` on the main thread, skipped when the adapter is gone by then. Any thread.
template <class T, class F>
void post_to_main_thread(const engine::ComponentHandle<T>& adapter, F fn) {
    engine::Engine* eng = adapter.engine();
    if (!eng) {  // an empty handle names no engine to post to
        engine::log_line("SDK event for an adapter that was never created: dropped");
        return;
    }
    eng->post([adapter, fn]() mutable noexcept {
        if (T* a = adapter.get()) fn(*a);
    });
}

}  // namespace game

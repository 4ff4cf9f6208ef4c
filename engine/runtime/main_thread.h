#pragma once
// The main-thread check for handlers of events that other threads deliver (advert SDKs).
// Every such handler starts with HAULER_ASSERT_MAIN_THREAD(engine()); a handler reached
// straight from an SDK's worker thread stops the program with a message naming the fix. It
// holds in every build: a reward paid off the main thread races the store.
#include "engine/runtime/engine.h"

namespace engine::detail {
[[noreturn]] void main_thread_violation(const char* where);
}

#define HAULER_ASSERT_MAIN_THREAD(engine_ref)                                      \
    do {                                                                           \
        if (!(engine_ref).on_main_thread()) ::engine::detail::main_thread_violation(__func__); \
    } while (0)

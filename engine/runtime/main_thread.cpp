#include "engine/runtime/main_thread.h"

#include <cstdio>
#include <cstdlib>

namespace engine::detail {

void main_thread_violation(const char* where) {
    // Not the log: its sinks belong to the main thread.
    std::fprintf(stderr,
                 "%s ran off the main thread: an SDK callback reached its handler directly; post it with "
                 "Engine::post and handle it there\n",
                 where);
    std::abort();
}

}  // namespace engine::detail

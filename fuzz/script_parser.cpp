// Scenario scripts against the real game (menu and levels), with the store in memory.
#include "fuzz/fuzz_support.h"

#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/script/script_runner.h"
#include "engine/vehicle/autopilot.h"

namespace {

// A script may lawfully wait a game day; a fuzzed one is stopped long before.
constexpr long frame_budget = 240;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::register_types_once();
    engine::Engine eng;
    engine::MemorySink log;
    engine::ScriptRunner runner(eng, log, fuzz::frame_seconds);
    runner.out = [](const std::string&) {};
    runner.set_autopilot = [&eng](bool on) { engine::set_autopilot(eng, on); };
    runner.frame_budget = frame_budget;
    runner.run_text(std::string(reinterpret_cast<const char*>(data), size), "fuzz.script");
    return 0;
}

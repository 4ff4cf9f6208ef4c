#pragma once
// Small pieces the menu screens share: the sound manager lookup, guarded access to the
// scene's reference lists, and label writes that do not allocate.
//
// Everything here is transient: pointers returned are valid for the current call only.
#include <array>
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/scene/field_traits.h"

namespace game {
class Sound_Manager;
}

namespace game::menu {

// Object names the menu looks up in the scene.
inline constexpr std::string_view kSoundObjectName = "SOUND";
inline constexpr std::string_view kMenuCameraName = "Main Camera";

using SoundOp = void (Sound_Manager::*)();

// Calls `op` on the sound manager of the object "SOUND"; silently nothing when either is missing.
void play_menu_sound(engine::Engine& e, SoundOp op);
void click_sound(engine::Engine& e);   // BT_CLICK_Sound
void alert_sound(engine::Engine& e);   // Alert_Open_Sound
void buy_sound(engine::Engine& e);     // BT_BUY_CLICK_Sound

// Element i of a reference list, or null when the list is too short or the target is gone.
template <class H>
auto element(const std::vector<H>& list, size_t i) -> decltype(list[i].get()) {
    return i < list.size() ? list[i].get() : nullptr;
}

// Shows or hides a scene object; a missing one is skipped.
inline void set_active(const engine::ObjectRef& ref, bool on) {
    if (auto* o = ref.get()) o->set_active(on);
}

// One log line per fault kind and component, for checks that run every frame.
class FaultLatch {
public:
    // Logs the formatted line the first time fault `bit` is seen; later calls only return, and
    // format nothing, so a fault that persists costs no allocation per frame.
    template <class... Args>
    void report(unsigned bit, fmt::format_string<Args...> format, Args&&... args) {
        if (first(bit)) engine::log_line(fmt::format(format, std::forward<Args>(args)...));
    }
    bool first(unsigned bit);

private:
    unsigned seen_ = 0;
};

// Formats into a fixed buffer and hands the text to `label.set_text`, which keeps its storage
// when the content is unchanged; so a label rewritten every frame allocates nothing.
template <class Label, class... Args>
void write_label(Label& label, fmt::format_string<Args...> format, Args&&... args) {
    std::array<char, 64> buf;
    const auto r = fmt::format_to_n(buf.data(), buf.size(), format, std::forward<Args>(args)...);
    const size_t n = r.size < buf.size() ? r.size : buf.size();
    label.set_text(std::string_view(buf.data(), n));
}

// Same, through a reference that may be empty.
template <class Ref, class... Args>
void write_label_ref(const Ref& ref, fmt::format_string<Args...> format, Args&&... args) {
    if (auto* label = ref.get()) write_label(*label, format, std::forward<Args>(args)...);
}

}  // namespace game::menu

/*
 * Looks up the image or label afresh at each update and overwrites its whole colour, so a tint set
 * elsewhere lasts only until the next update. A missing component leads to a fault report instead.
 */
#include "game/ui/image_open_close.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/runtime/engine.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"

namespace game {

namespace {

constexpr double kPeriodSeconds = 2.0;
// Channels above 1 draw as 1: the image shows untinted and the label pure red.
constexpr float kFull = 255.0f;

enum Fault : unsigned { kNoRawImage, kNoText };

}  // namespace

float blink_alpha(double game_time) {
    // The remainder is taken in double before narrowing, so the phase stays precise at large
    // times. At 3.5 s fmod gives 1.5, which is 0.5 from the peak at 1, so alpha is 0.5.
    return static_cast<float>(1.0 - std::fabs(std::fmod(game_time, kPeriodSeconds) - 1.0));
}

void Image_Open_Close::update() {
    if (!RAW_IMG && !TXT) return;
    const float a = blink_alpha(engine().time().game_time);
    if (RAW_IMG) {
        if (auto* image = get_component<engine::RawImage>())
            image->color = engine::Vec4(kFull, kFull, kFull, a);
        else
            faults_.report(kNoRawImage, "Image_Open_Close: \"{}\" has no raw image; blink skipped", object().name());
    } else if (auto* text = get_component<engine::Text>()) {
        text->color = engine::Vec4(kFull, 0.0f, 0.0f, a);
    } else {
        faults_.report(kNoText, "Image_Open_Close: \"{}\" has no text label; blink skipped", object().name());
    }
}

}  // namespace game

#pragma once
// Frame time as the game sees it. All values in seconds; "scaled" values follow time_scale.
#include <cstdint>

namespace engine {

struct FrameTime {
    float delta = 0.0f;            // scaled seconds of this frame
    float unscaled_delta = 0.0f;   // real (or fixed headless) seconds of this frame
    float time_scale = 1.0f;
    double game_time = 0.0;        // scaled seconds since the engine started
    double unscaled_time = 0.0;
    float fixed_delta = 1.0f / 50.0f;  // the physics step
    uint64_t frame_count = 0;

    void advance(float unscaled_dt) {
        unscaled_delta = unscaled_dt;
        delta = unscaled_dt * time_scale;
        game_time += delta;
        unscaled_time += unscaled_dt;
        ++frame_count;
    }
};

}  // namespace engine

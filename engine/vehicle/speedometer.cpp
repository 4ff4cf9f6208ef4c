/*
 * Shows the speed of the vehicle the player controls as a number and a needle angle. Each update
 * checks the remembered vehicle, searches again if it no longer qualifies, and feeds one absolute
 * speed to both displays. Either display may be unset, and without a vehicle both read zero.
 */
#include "engine/vehicle/speedometer.h"

#include <cmath>
#include <cstdio>

#include "engine/runtime/engine.h"
#include "engine/scene/registry.h"
#include "engine/vehicle/vehicle_controller.h"

namespace engine {

float speedometer_needle_deg(float speed_kmh, float full_scale_kmh, float zero_deg, float full_deg) {
    // The negated test also catches a NaN scale, which would pass a plain <= 0 check.
    if (!(full_scale_kmh > 0.0f) || !std::isfinite(speed_kmh)) return zero_deg;
    float k = std::fabs(speed_kmh) / full_scale_kmh;
    if (k > 1.0f) k = 1.0f;
    // With the default angles, 80 of 160 km/h gives 120 - 240 * 0.5 = 0 degrees, and the sweep may
    // run either way.
    return zero_deg + (full_deg - zero_deg) * k;
}

void Speedometer::describe(TypeInfo<Speedometer>& t) {
    t.field("Speed_TXT", &Speedometer::Speed_TXT)
        .field("Needle", &Speedometer::Needle)
        .field("full_scale_kmh", &Speedometer::full_scale_kmh)
        .field("needle_zero_deg", &Speedometer::needle_zero_deg)
        .field("needle_full_deg", &Speedometer::needle_full_deg);
}

void Speedometer::update() {
    Vehicle_Controller* v = found_.get();
    if (!v || !v->is_active_and_enabled() || !v->is_player_controlled()) {
        v = nullptr;
        scratch_.clear();
        engine().find_all(scratch_);
        for (auto* c : scratch_)
            if (c->is_player_controlled() && c->is_active_and_enabled()) {
                v = c;
                break;
            }
        // Storing an empty handle when none qualifies makes the next update search again.
        found_ = v ? v->handle<Vehicle_Controller>() : ComponentHandle<Vehicle_Controller>();
    }
    const float speed = v ? std::fabs(v->speed_kmh()) : 0.0f;
    if (auto* text = Speed_TXT.get()) {
        // lround has no meaningful result for NaN or infinity, so these show 0, matching the
        // needle's rest angle.
        const long shown = std::isfinite(speed) ? std::lround(speed) : 0;
        const int n = std::snprintf(buf_.data(), buf_.size(), "%ld", shown);
        if (n > 0) text->set_text(std::string_view(buf_.data(), static_cast<size_t>(n)));
    }
    if (auto* needle = Needle.get())
        needle->transform().set_local_euler_angles(
            {0.0f, 0.0f, speedometer_needle_deg(speed, full_scale_kmh, needle_zero_deg, needle_full_deg)});
}

}  // namespace engine

#pragma once
// What the scene pass works out for every item it hands the renderer, kept so that a frame of a
// level (about a thousand items) does not work it out again: the colour in linear light, and the
// model a renderer names. Neither needs a display.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/math/math.h"

namespace desktop {

// sRGB to the linear light the shaders take (approximately: the exponent the whole renderer uses).
inline engine::Vec3 to_linear(engine::Vec3 c) {
    return glm::pow(glm::max(c, engine::Vec3(0.0f)), engine::Vec3(2.2f));
}

// to_linear of the colours seen lately. A level has few distinct colours but items come in the
// scene's order, so the last one alone would miss; keyed by the colour's bits, so the result is
// the same, bit for bit, as converting it anew, and a changed colour is simply another key.
class LinearColours {
public:
    engine::Vec3 operator()(engine::Vec3 srgb) {
        uint32_t bits[3];
        std::memcpy(bits, &srgb, sizeof bits);
        Slot& s = slots_[((bits[0] * 0x9E3779B1u) ^ (bits[1] * 0x85EBCA77u) ^ (bits[2] * 0xC2B2AE3Du)) >> (32 - kBits)];
        if (!s.used || std::memcmp(s.srgb, bits, sizeof bits) != 0) {
            std::memcpy(s.srgb, bits, sizeof bits);
            s.linear = to_linear(srgb);
            s.used = true;
        }
        return s.linear;
    }

private:
    static constexpr uint32_t kBits = 6;
    struct Slot {
        uint32_t srgb[3] = {};
        engine::Vec3 linear{0.0f};
        bool used = false;
    };
    std::array<Slot, size_t{1} << kBits> slots_{};
};

// A model looked up by name, kept with the renderer list's entry. It holds while the entry names
// the same model and the lookup comes from the same owner (`owner`: a number no other owner of
// models ever has, so that a pointer into one that was destroyed is never followed); otherwise it
// is looked up again.
template <class Model>
class ResolvedModel {
public:
    template <class Lookup>
    const Model* get(uint64_t owner, const std::string& name, Lookup&& lookup) {
        if (owner != owner_ || name != name_) {
            model_ = lookup(name);
            owner_ = owner;
            name_ = name;
        }
        return model_;
    }

private:
    uint64_t owner_ = 0;  // 0: nothing looked up yet
    std::string name_;
    const Model* model_ = nullptr;
};

}  // namespace desktop

#pragma once
// The sun's shadow of what stands still, kept between frames. Scenery that does not move is drawn
// once into a kept depth map; every frame the renderer copies that map into its shadow map and
// draws only the moving casters on top. Two rules decide when the kept map is drawn again, and
// both live here, free of GL, so that they can be checked headless:
//
// - StillCasters: which casters stand still. The scene names each caster's source (the same
//   number every frame for the same part of the scene; 0 for none, which always counts as
//   moving). A caster stands still once it has been seen with the same placement and mesh for a
//   number of frames in a row; the frame it moves, is left out or goes away, the still set has
//   changed, so no shadow is ever left behind by something that moved.
// - ShadowHold: the box the kept map covers. It is the box fitted to the view with a margin of
//   whole texels on every side, held in place while the fitted box stays inside the margin; the
//   texels keep the fitted box's size and grid, so a held map shows the same shadows as a fitted
//   one.
// - KeptShadow puts the two together with the quality: the kept map must be drawn again when the
//   still set changed, the box moved or the quality step changed.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "desktop/window/frustum.h"
#include "engine/math/math.h"

namespace desktop {

class StillCasters {
public:
    // Frames a caster must be seen unchanged before it counts as still.
    static constexpr uint32_t kStillFrames = 30;
    // Each time a still caster moves its next wait doubles, up to this many frames, so that a
    // figure that stops now and then does not make the kept map be drawn again each time.
    static constexpr uint32_t kLongestWait = kStillFrames * 64;

    // Before the frame's casters.
    void begin_frame() {
        now_.clear();
        cursor_ = 0;
        carried_still_ = 0;
        changed_ = false;
        ++frame_;
    }

    // One caster of this frame; `mesh` names its shape (not its level of detail). True when it
    // counts as still this frame.
    bool still(uint64_t source, const void* mesh, const engine::Mat4& world) {
        if (source == 0) return false;
        Entry* before = find(source, mesh);
        Entry e{source, mesh, world, 1, kStillFrames, false, frame_};
        if (before) {
            before->seen_frame = frame_;
            e.wait = before->wait;
            if (before->world == world) {
                e.frames_same = before->frames_same + 1;
                e.still = before->still;
                if (before->still) ++carried_still_;
            } else if (before->still) {
                e.wait = std::min(before->wait * 2, kLongestWait);
                changed_ = true;
            }
        }
        if (!e.still && e.frames_same >= e.wait) {
            e.still = true;
            changed_ = true;
        }
        now_.push_back(e);
        return e.still;
    }

    // After the frame's casters: true when the still set is not the last frame's (a still caster
    // moved or went away, or another one came to rest).
    bool end_frame() {
        if (carried_still_ != still_count_) changed_ = true;
        still_count_ = 0;
        for (const Entry& e : now_) still_count_ += e.still ? 1 : 0;
        last_.swap(now_);
        index_valid_ = false;
        return changed_;
    }

    size_t still_count() const { return still_count_; }

private:
    struct Entry {
        uint64_t source;
        const void* mesh;
        engine::Mat4 world;
        uint32_t frames_same;  // frames in a row seen at this placement, this one included
        uint32_t wait;         // frames_same needed to count as still
        bool still;
        uint32_t seen_frame;  // the last frame that matched this entry of the last frame's list
    };
    struct Key {
        uint64_t source;
        const void* mesh;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<uint64_t>()(k.source * 0x9E3779B97F4A7C15ull ^ reinterpret_cast<uintptr_t>(k.mesh));
        }
    };

    // The last frame's entry for this caster: the next in order when the scene submits in the same
    // order as before (the usual case), else by lookup. A caster submitted twice in one frame
    // matches only once; its second copy starts afresh.
    Entry* find(uint64_t source, const void* mesh) {
        Entry* e = nullptr;
        if (cursor_ < last_.size() && last_[cursor_].source == source && last_[cursor_].mesh == mesh) {
            e = &last_[cursor_++];
        } else {
            if (!index_valid_) {
                index_.clear();
                for (size_t i = 0; i < last_.size(); ++i) index_.emplace(Key{last_[i].source, last_[i].mesh}, i);
                index_valid_ = true;
            }
            auto it = index_.find(Key{source, mesh});
            if (it == index_.end()) return nullptr;
            e = &last_[it->second];
            cursor_ = it->second + 1;
        }
        return e->seen_frame == frame_ ? nullptr : e;
    }

    std::vector<Entry> last_, now_;
    std::unordered_map<Key, size_t, KeyHash> index_;  // into last_; built only when the order changed
    bool index_valid_ = false;
    size_t cursor_ = 0;
    size_t carried_still_ = 0, still_count_ = 0;
    bool changed_ = false;
    uint32_t frame_ = 0;
};

// The shadow box of one frame: where the sun's map lies, how big it is in texels, and where in
// it the box fitted to the view lies (the lit shader fades shadows out towards that box's rim).
struct ShadowBox {
    engine::Mat4 view_projection{1.0f};
    float radius = 1.0f;  // metres, half the box's side
    float floor_y = 0.0f;  // no corner of the box lies lower
    int map_size = 1;     // texels a side
    // The fitted box in the map's texture coordinates: its centre (x, y) and half its side (z).
    engine::Vec3 fitted{0.5f, 0.5f, 0.5f};
};

// The box itself, for a frame drawn without a kept map.
inline ShadowBox fitted_box(const ShadowFit& fit, int map_size) {
    return {fit.view_projection, fit.radius, fit.centre.y - 2.0f * fit.radius, map_size};
}

class ShadowHold {
public:
    // The margin on each side, as a share of the fitted map's texels: the view may move about an
    // eighth of the box's radius before the kept map must be drawn again.
    static constexpr int kMarginShare = 16;

    static int margin_texels(int map_size) { return std::max(map_size, 1) / kMarginShare; }
    // The kept map's side in texels for a fitted map of `map_size`.
    static int held_size(int map_size) { return std::max(map_size, 1) + 2 * margin_texels(map_size); }

    struct Placed {
        ShadowBox box;
        bool moved = false;  // the box is not the one the kept map was drawn for
    };

    // This frame's box for the fitted `fit` (of a map `map_size` texels a side), the sun along
    // `light_direction`: the held box while the fitted one stays inside its margin and nothing
    // else of the map changed, else a box about the fitted one.
    Placed place(const ShadowFit& fit, int map_size, engine::Vec3 light_direction, float depth_reach) {
        const engine::Vec3 l = glm::normalize(light_direction);
        const int size = std::max(map_size, 1);
        const float texel = 2.0f * fit.radius / static_cast<float>(size);
        const float margin = static_cast<float>(margin_texels(size)) * texel;
        const engine::Mat4 rotation = sun_rotation(l);
        bool moved = !valid_ || fit.radius != radius_ || size != size_ || l != sun_ || depth_reach != reach_;
        if (!moved) {
            // The fitted centre snaps to the same texel grid, so the difference is whole texels.
            const engine::Vec3 d = engine::Vec3(rotation * engine::Vec4(fit.centre - centre_, 0.0f));
            moved = std::abs(d.x) > margin || std::abs(d.y) > margin || std::abs(d.z) > margin;
        }
        if (moved) {
            valid_ = true;
            centre_ = fit.centre;
            radius_ = fit.radius;
            size_ = size;
            sun_ = l;
            reach_ = depth_reach;
        }
        const float held_radius = fit.radius + margin;
        Placed p;
        p.moved = moved;
        p.box.view_projection = sun_box(centre_, held_radius, l, depth_reach);
        p.box.radius = held_radius;
        p.box.floor_y = centre_.y - 2.0f * held_radius;
        p.box.map_size = held_size(size);
        const engine::Vec3 d = engine::Vec3(rotation * engine::Vec4(fit.centre - centre_, 0.0f));
        // Seen from the sun the map's x runs along the rotation's x, its y along the rotation's y.
        p.box.fitted = {0.5f + 0.5f * d.x / held_radius, 0.5f + 0.5f * d.y / held_radius, 0.5f * fit.radius / held_radius};
        return p;
    }

    // The next frame places a new box (the quality changed, or the kept map was lost).
    void forget() { valid_ = false; }

private:
    bool valid_ = false;
    engine::Vec3 centre_{0.0f}, sun_{0.0f};
    float radius_ = 0.0f, reach_ = 0.0f;
    int size_ = 0;
};

// A rectangle of a shadow map's texels, [x0, x1) by [y0, y1).
struct TexelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool overlaps(const TexelRect& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
};

// The texels of `box`'s map that a caster inside `sphere` may write: the sun's view is
// orthographic, so the sphere covers a circle of its radius in texels, widened by `margin` texels
// for rasterising.
inline TexelRect caster_texels(const ShadowBox& box, const BoundingSphere& sphere, int margin) {
    const engine::Vec4 c = box.view_projection * engine::Vec4(sphere.centre, 1.0f);
    const float n = static_cast<float>(box.map_size);
    const float r = sphere.radius * n / (2.0f * box.radius) + static_cast<float>(margin);
    const float x = (0.5f + 0.5f * c.x) * n, y = (0.5f + 0.5f * c.y) * n;
    const int limit = box.map_size;
    return {std::clamp(static_cast<int>(std::floor(x - r)), 0, limit), std::clamp(static_cast<int>(std::floor(y - r)), 0, limit),
            std::clamp(static_cast<int>(std::ceil(x + r)), 0, limit), std::clamp(static_cast<int>(std::ceil(y + r)), 0, limit)};
}

// Where the moving casters wrote into the shadow map, which must be copied back from the kept map
// before the next frame's draw: overlapping rectangles merge, so that a truck's parts make one.
class DirtyTexels {
public:
    void clear() { rects_.clear(); }
    void add(TexelRect r) {
        if (r.x1 <= r.x0 || r.y1 <= r.y0) return;
        // A merged rectangle may now overlap others: merge until none does.
        for (size_t i = 0; i < rects_.size();) {
            if (rects_[i].overlaps(r)) {
                r = {std::min(r.x0, rects_[i].x0), std::min(r.y0, rects_[i].y0), std::max(r.x1, rects_[i].x1),
                     std::max(r.y1, rects_[i].y1)};
                rects_[i] = rects_.back();
                rects_.pop_back();
                i = 0;
            } else {
                ++i;
            }
        }
        rects_.push_back(r);
    }
    const std::vector<TexelRect>& rects() const { return rects_; }

private:
    std::vector<TexelRect> rects_;
};

class KeptShadow {
public:
    // ---- one frame: begin_frame, still() for each caster, end_frame, place ----
    void begin_frame() { casters_.begin_frame(); }
    bool still(uint64_t source, const void* mesh, const engine::Mat4& world) { return casters_.still(source, mesh, world); }
    void end_frame() {
        if (casters_.end_frame()) stale_ = true;
    }
    // This frame's box (see ShadowHold::place).
    ShadowBox place(const ShadowFit& fit, int map_size, engine::Vec3 light_direction, float depth_reach) {
        const ShadowHold::Placed p = hold_.place(fit, map_size, light_direction, depth_reach);
        if (p.moved) stale_ = true;
        return p.box;
    }
    // True until drawn() once anything the kept map shows has changed.
    bool must_draw() const { return stale_; }
    void drawn() { stale_ = false; }
    // The quality step changed, or the maps were made anew: a new box, and everything drawn again.
    void forget() {
        hold_.forget();
        stale_ = true;
    }
    size_t still_count() const { return casters_.still_count(); }

private:
    StillCasters casters_;
    ShadowHold hold_;
    bool stale_ = true;
};

}  // namespace desktop

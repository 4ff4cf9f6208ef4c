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
//   one. When the view leaves the margin across the sun, the box slides by whole texels to centre
//   on it again: the kept map moves with it, and only the strips it uncovers are drawn.
// - KeptShadow puts the two together with the quality: the kept map must be drawn again, whole,
//   when the box moved or the quality step changed; when only the still set changed, only where
//   the casters that changed stood (KeptRedraw says which texels), so that a figure coming to rest
//   costs the few casters around it, not all the scenery in the box.
#include <algorithm>
#include <array>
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
        changes_.clear();
        cursor_ = 0;
        carried_still_ = 0;
        changed_ = false;
        ++frame_;
    }

    // One caster of this frame, within `bounds`; `mesh` names its shape (not its level of detail).
    // True when it counts as still this frame.
    bool still(uint64_t source, const void* mesh, const engine::Mat4& world, const BoundingSphere& bounds) {
        if (source == 0) return false;
        Entry* before = find(source, mesh);
        Entry e{source, mesh, world, bounds, 1, kStillFrames, false, frame_};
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
                changes_.push_back(before->bounds);
            }
        }
        if (!e.still && e.frames_same >= e.wait) {
            e.still = true;
            changed_ = true;
            changes_.push_back(bounds);
        }
        now_.push_back(e);
        return e.still;
    }

    // After the frame's casters: true when the still set is not the last frame's (a still caster
    // moved or went away, or another one came to rest).
    bool end_frame() {
        if (carried_still_ != still_count_) {
            changed_ = true;
            // Still casters that were not seen this frame went away; those that moved were seen.
            for (const Entry& e : last_)
                if (e.still && e.seen_frame != frame_) changes_.push_back(e.bounds);
        }
        still_count_ = 0;
        for (const Entry& e : now_) still_count_ += e.still ? 1 : 0;
        last_.swap(now_);
        index_valid_ = false;
        return changed_;
    }

    size_t still_count() const { return still_count_; }
    // After end_frame: where the still set changed this frame. The spheres of the casters that came
    // to rest, and of still casters that moved or went away, where they stood while still.
    const std::vector<BoundingSphere>& changes() const { return changes_; }

private:
    struct Entry {
        uint64_t source;
        const void* mesh;
        engine::Mat4 world;
        BoundingSphere bounds;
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
    std::vector<BoundingSphere> changes_;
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
        // Else the box slid this many texels along the map's x and y: its texel (x, y) is the last
        // box's (x + slide_x, y + slide_y).
        int slide_x = 0, slide_y = 0;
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
        int slide_x = 0, slide_y = 0;
        if (!moved) {
            // The fitted centre snaps to the same texel grid, so the difference is whole texels.
            const engine::Vec3 d = engine::Vec3(rotation * engine::Vec4(fit.centre - centre_, 0.0f));
            // Along the sun the depths would change: the map is drawn anew.
            moved = std::abs(d.z) > margin;
            if (!moved && (std::abs(d.x) > margin || std::abs(d.y) > margin)) {
                slide_x = static_cast<int>(std::lround(d.x / texel));
                slide_y = static_cast<int>(std::lround(d.y / texel));
                // Across the sun to the fitted centre, at the same depth.
                centre_ = fit.centre + l * glm::dot(centre_ - fit.centre, l);
            }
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
        p.slide_x = slide_x;
        p.slide_y = slide_y;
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
    bool touches(const TexelRect& r) const {
        for (const TexelRect& own : rects_)
            if (own.overlaps(r)) return true;
        return false;
    }

private:
    std::vector<TexelRect> rects_;
};

// The texels of a map `size` a side that sliding it by (dx, dy) uncovers (see ShadowHold::Placed):
// a strip along one side for each axis it slid on, the second strip short of the first.
inline std::array<TexelRect, 2> uncovered_texels(int size, int dx, int dy) {
    std::array<TexelRect, 2> strips{};
    dx = std::clamp(dx, -size, size);
    dy = std::clamp(dy, -size, size);
    const int x0 = dx > 0 ? size - dx : 0, x1 = dx > 0 ? size : -dx;  // the columns uncovered
    if (dx != 0) strips[0] = {x0, 0, x1, size};
    if (dy != 0) {
        const int y0 = dy > 0 ? size - dy : 0, y1 = dy > 0 ? size : -dy;
        // Beside the columns already uncovered.
        strips[1] = dx > 0 ? TexelRect{0, y0, x0, y1} : TexelRect{x1, y0, size, y1};
    }
    return strips;
}

class KeptShadow {
public:
    // More rectangles than this, or rectangles covering more than a half of the map, and the kept
    // map is drawn whole: one pass over the scenery costs less than many that each look at all of
    // it.
    static constexpr size_t kMostParts = 24;
    static constexpr long kWholeAboveShare = 2;
    // Changes waiting for a drawn frame (frames that show the kept picture draw no shadow map)
    // beyond which the kept map is drawn whole.
    static constexpr size_t kMostWaitingChanges = 256;

    // ---- one frame: begin_frame, still() for each caster, end_frame, place ----
    void begin_frame() { casters_.begin_frame(); }
    bool still(uint64_t source, const void* mesh, const engine::Mat4& world, const BoundingSphere& bounds) {
        return casters_.still(source, mesh, world, bounds);
    }
    void end_frame() {
        if (!casters_.end_frame() || whole_) return;
        changed_.insert(changed_.end(), casters_.changes().begin(), casters_.changes().end());
        if (changed_.size() > kMostWaitingChanges) draw_whole();
    }
    // This frame's box (see ShadowHold::place).
    ShadowBox place(const ShadowFit& fit, int map_size, engine::Vec3 light_direction, float depth_reach) {
        const ShadowHold::Placed p = hold_.place(fit, map_size, light_direction, depth_reach);
        if (p.moved) draw_whole();
        if (!whole_) {
            slide_x_ = p.slide_x;
            slide_y_ = p.slide_y;
        }
        return p.box;
    }
    // True until drawn() once anything the kept map shows has changed.
    bool must_draw() const { return whole_ || !changed_.empty() || slide_x_ != 0 || slide_y_ != 0; }
    // When not drawn whole: the kept map must first slide with its box this many texels (texel
    // (x, y) takes the last map's (x + slide_x, y + slide_y)), and the strips it uncovers be drawn.
    int slide_x() const { return slide_x_; }
    int slide_y() const { return slide_y_; }
    // Where the kept map in `box` must be drawn again: true for the whole map; else `parts`, the
    // texels (with `margin` around each caster, as caster_texels) where a changed caster stood.
    // A still caster must be drawn again into every part its own texels touch.
    bool plan_redraw(const ShadowBox& box, int margin, DirtyTexels& parts) const {
        parts.clear();
        if (whole_) return true;
        for (const BoundingSphere& s : changed_) parts.add(caster_texels(box, s, margin));
        long area = 0;
        for (const TexelRect& r : parts.rects()) area += static_cast<long>(r.x1 - r.x0) * (r.y1 - r.y0);
        const long all = static_cast<long>(box.map_size) * box.map_size;
        return parts.rects().size() > kMostParts || area * kWholeAboveShare > all;
    }
    void drawn() {
        whole_ = false;
        changed_.clear();
        slide_x_ = slide_y_ = 0;
    }
    // The quality step changed, or the maps were made anew: a new box, and everything drawn again.
    void forget() {
        hold_.forget();
        draw_whole();
    }
    size_t still_count() const { return casters_.still_count(); }

private:
    void draw_whole() {
        whole_ = true;
        changed_.clear();
        slide_x_ = slide_y_ = 0;
    }

    StillCasters casters_;
    ShadowHold hold_;
    bool whole_ = true;
    std::vector<BoundingSphere> changed_;  // since the kept map was last drawn
    int slide_x_ = 0, slide_y_ = 0;
};

}  // namespace desktop

#pragma once
// What the sun's shadow cost in a frame, and over a window run (--frame-stats): the casters drawn,
// and how often the kept map of still casters was drawn again, whole or in part.
// Header-only so that the summary can be checked without a display.
#include <string>

#include <fmt/format.h>

namespace desktop {

// One frame's shadow casters, and what it did with the kept map of still ones.
struct ShadowFrame {
    int casters = 0;        // drawn into a shadow map this frame
    int still_casters = 0;  // whose shadow comes from the kept map
    bool kept_drawn = false;  // the kept map was drawn whole
    int kept_parts = 0;       // ... or drawn again in this many parts
    bool kept_slid = false;   // ... after sliding with its box
    // Checked against the kept map drawn whole anew: texels that differ inside the parts, and over
    // the whole map after a slide; -1 unchecked.
    long wrong_in_parts = -1, wrong_after_slide = -1;
    long map_texels = 0;  // of the kept map, when checked after a slide
};

// The sun's shadow casters over the frames that drew the 3D view (its triangles are in the drawn
// counts).
class ShadowTally {
public:
    void add_frame(const ShadowFrame& f) {
        ++frames_;
        casters_ += f.casters;
        still_ += f.still_casters;
        kept_drawn_ += f.kept_drawn ? 1 : 0;
        kept_in_part_ += f.kept_parts > 0 ? 1 : 0;
        slid_ += f.kept_slid ? 1 : 0;
        if (f.wrong_in_parts >= 0) {
            ++checked_;
            wrong_in_parts_ += f.wrong_in_parts;
        }
        if (f.wrong_after_slide >= 0) {
            ++checked_slides_;
            wrong_after_slide_ += f.wrong_after_slide;
            slide_texels_ += f.map_texels;
        }
    }

    // "shadow casters X drawn, Y still a frame; kept map drawn K of N frames, in part on P (slid
    // on S)" (means a frame), and when checked "; checked C times: W texels differ in the parts,
    // V % of the maps after D slides".
    std::string summary() const {
        const double n = frames_ > 0 ? static_cast<double>(frames_) : 1.0;
        std::string s = fmt::format(
            "shadow casters {:.1f} drawn, {:.1f} still a frame; kept map drawn {} of {} frames, in part on {} (slid on {})",
            static_cast<double>(casters_) / n, static_cast<double>(still_) / n, kept_drawn_, frames_, kept_in_part_, slid_);
        if (checked_ > 0)
            s += fmt::format("; checked {} times: {} texels differ in the parts, {:.2f} % of the maps after {} slides",
                             checked_, wrong_in_parts_,
                             slide_texels_ > 0 ? 100.0 * static_cast<double>(wrong_after_slide_) / static_cast<double>(slide_texels_) : 0.0,
                             checked_slides_);
        return s;
    }

private:
    long frames_ = 0, casters_ = 0, still_ = 0, kept_drawn_ = 0, kept_in_part_ = 0, slid_ = 0;
    long checked_ = 0, wrong_in_parts_ = 0, checked_slides_ = 0, wrong_after_slide_ = 0, slide_texels_ = 0;
};

}  // namespace desktop

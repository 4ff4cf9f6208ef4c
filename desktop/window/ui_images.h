#pragma once
// The interface art as GL textures: assets/ui/NAME.png, loaded on first use (stb_image) and kept
// for the run. Frames listed in assets/ui/sprites.json are drawn stretched with fixed corners
// (nine pieces). A name that is not a plain file name, or a file that is missing or unreadable,
// gives no image (one log line per name) and the element is drawn as a plain rectangle. Needs a
// current GL context; owns its textures.
#include <string>
#include <unordered_map>

#include "desktop/window/gl.h"

namespace desktop {

struct UiImage {
    GLuint texture = 0;
    int width = 0, height = 0;  // texture pixels
    float border = 0;           // texture pixels of a frame's corners; 0: drawn whole
    float ui_border = 0;        // UI pixels the corners are drawn at
    // Every pixel it puts on screen is opaque: for a frame its middle piece (with a texel of the
    // edges around it, which the filter blends in), else the whole picture.
    bool opaque_middle = false;
};

class UiImages {
public:
    explicit UiImages(std::string folder);
    ~UiImages();
    UiImages(const UiImages&) = delete;
    UiImages& operator=(const UiImages&) = delete;

    // The image of this name, or null. Transient pointer: valid for the life of the cache.
    const UiImage* find(const std::string& name);

private:
    struct Slice {
        float border = 0, ui_border = 0;
    };
    std::string folder_;
    std::unordered_map<std::string, UiImage> images_;  // a failed load is kept as texture 0
    std::unordered_map<std::string, Slice> slices_;
    bool slices_read_ = false;

    void read_slices();
    UiImage load(const std::string& name);
};

}  // namespace desktop

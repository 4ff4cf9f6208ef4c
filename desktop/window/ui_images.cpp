/*
 * Loads interface pictures by name as GL textures, together with their frame borders and whether
 * their middle is opaque. find() is the way in: it reads the borders from the JSON file once,
 * before the first picture, because load() copies them from slices_ into the image. Results stay
 * in images_ until destruction, failed ones included, so a bad picture is reported once.
 */
#include "desktop/window/ui_images.h"

#include <cstdio>
#include <fstream>

#include <nlohmann/json.hpp>

#include "desktop/window/png_image.h"
#include "desktop/window/ui_cover.h"
#include "engine/scene/object_builder.h"

namespace desktop {

namespace {

constexpr const char* kSlicesFile = "sprites.json";
// A frame's border is a part of its picture, so no larger than a picture's side; past it a
// float-to-int conversion of the border would not even be defined.
constexpr double kMaxBorder = kMaxPngSide;

}  // namespace

UiImages::UiImages(std::string folder) : folder_(std::move(folder)) {}

UiImages::~UiImages() {
    for (auto& [name, image] : images_)
        if (image.texture) glDeleteTextures(1, &image.texture);
}

void UiImages::read_slices() {
    // Set before anything can fail, so a missing or malformed file is not read again on each
    // find().
    slices_read_ = true;
    const std::string path = folder_ + "/" + kSlicesFile;
    std::ifstream in(path);
    if (!in) return;  // no frames: every picture is drawn whole
    // Parsing without exceptions: bad syntax gives a discarded value, which the is_object() test
    // below turns away.
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object()) {
        std::fprintf(stderr, "hauler: %s is not a JSON object; frames are drawn whole\n", path.c_str());
        return;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key().starts_with("_")) continue;
        const auto& e = it.value();
        // The order matters: a const JSON object may only be indexed by a key it has, and
        // get<double>() needs a number, so both are tested before the ranges.
        if (!e.is_object() || !e.contains("border") || !e["border"].is_number() || !e.contains("ui_border") ||
            !e["ui_border"].is_number() || !(e["border"].get<double>() >= 0) || !(e["ui_border"].get<double>() >= 0) ||
            e["border"].get<double>() > kMaxBorder || e["ui_border"].get<double>() > kMaxBorder) {
            std::fprintf(stderr, "hauler: %s: \"%s\" needs border and ui_border (0 to %d pixels); drawn whole\n",
                         path.c_str(), it.key().c_str(), static_cast<int>(kMaxBorder));
            continue;
        }
        slices_[it.key()] = {e["border"].get<float>(), e["ui_border"].get<float>()};
    }
}

UiImage UiImages::load(const std::string& name) {
    UiImage out;
    // Checked before the name becomes part of a file path.
    if (!engine::is_safe_asset_name(name)) {
        std::fprintf(stderr, "hauler: \"%s\" is not a valid picture name\n", name.c_str());
        return out;
    }
    const std::string path = folder_ + "/" + name + ".png";
    PngPixels png;
    std::string error;
    if (!read_png(path, png, error)) {
        std::fprintf(stderr, "hauler: cannot read %s (%s); drawn as a plain rectangle\n", path.c_str(), error.c_str());
        return out;
    }
    const int w = png.width, h = png.height;
    const uint8_t* pixels = png.rgba.get();
    if (auto it = slices_.find(name); it != slices_.end()) {
        out.border = it->second.border;
        out.ui_border = it->second.ui_border;
    }
    // Tests one texel more than the middle on each side, since linear filtering at its rim reads
    // the neighbour. A border of 12 on a 64 pixel picture gives edge 11 and the range 11 to 53,
    // while the middle is 12 to 52. A border of 40 there leaves an empty range, which counts as
    // not opaque. A border below 1 gives -1, which all_opaque() clamps to the picture.
    const int edge = out.border > 0.0f && out.ui_border > 0.0f ? static_cast<int>(out.border) - 1 : 0;
    out.opaque_middle = all_opaque(pixels, w, h, edge, edge, w - edge, h - edge);
    glGenTextures(1, &out.texture);
    glBindTexture(GL_TEXTURE_2D, out.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // Pictures are drawn smaller than they are drawn at (the wheel, the icons): mipmaps keep
    // them smooth.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping keeps the filter from blending the opposite edge into the picture's rim.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    out.width = w;
    out.height = h;
    return out;
}

const UiImage* UiImages::find(const std::string& name) {
    if (name.empty()) return nullptr;
    if (!slices_read_) read_slices();
    auto it = images_.find(name);
    if (it == images_.end()) it = images_.emplace(name, load(name)).first;
    // An image without a texture reads as null, the same answer as for an empty name.
    return it->second.texture ? &it->second : nullptr;
}

}  // namespace desktop

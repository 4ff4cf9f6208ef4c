/*
 * Turns picture names into GL textures on demand and remembers the outcome, failures included. The
 * first lookup of a non-empty name reads the frame borders from the JSON file, so they are known
 * before a picture is decoded. A load checks the name, decodes to RGBA, tests the opacity while
 * the pixels are still in memory, and then uploads them.
 */
#include "desktop/window/ui_images.h"

#include <cstdio>
#include <fstream>

#include <nlohmann/json.hpp>
#include <stb_image.h>

#include "desktop/window/ui_cover.h"
#include "engine/scene/object_builder.h"

namespace desktop {

namespace {

constexpr const char* kSlicesFile = "sprites.json";
constexpr int kMaxSide = 4096;  // pixels; a bigger picture is no interface art

}  // namespace

UiImages::UiImages(std::string folder) : folder_(std::move(folder)) {}

// The GL context must still be current here, so this object has to go before the context does.
UiImages::~UiImages() {
    for (auto& [name, image] : images_)
        if (image.texture) glDeleteTextures(1, &image.texture);
}

void UiImages::read_slices() {
    // Set before the file is opened, so a missing or broken file is tried once and not on every
    // lookup.
    slices_read_ = true;
    const std::string path = folder_ + "/" + kSlicesFile;
    std::ifstream in(path);
    if (!in) return;  // no frames: every picture is drawn whole
    // With exceptions off, a syntax error yields a discarded value, which is not an object and
    // ends in the branch below.
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object()) {
        std::fprintf(stderr, "hauler: %s is not a JSON object; frames are drawn whole\n", path.c_str());
        return;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key().starts_with("_")) continue;
        const auto& e = it.value();
        // The contains() tests must come first: operator[] on a const object requires the key to
        // exist.
        if (!e.is_object() || !e.contains("border") || !e["border"].is_number() || !e.contains("ui_border") ||
            !e["ui_border"].is_number() || e["border"].get<double>() < 0 || e["ui_border"].get<double>() < 0) {
            std::fprintf(stderr, "hauler: %s: \"%s\" needs border and ui_border (pixels); drawn whole\n", path.c_str(),
                         it.key().c_str());
            continue;
        }
        slices_[it.key()] = {e["border"].get<float>(), e["ui_border"].get<float>()};
    }
}

UiImage UiImages::load(const std::string& name) {
    UiImage out;
    if (!engine::is_safe_asset_name(name)) {
        std::fprintf(stderr, "hauler: \"%s\" is not a valid picture name\n", name.c_str());
        return out;
    }
    const std::string path = folder_ + "/" + name + ".png";
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        std::fprintf(stderr, "hauler: cannot read %s (%s); drawn as a plain rectangle\n", path.c_str(),
                     stbi_failure_reason());
        return out;
    }
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
        std::fprintf(stderr, "hauler: %s is %d x %d pixels; drawn as a plain rectangle\n", path.c_str(), w, h);
        stbi_image_free(pixels);
        return out;
    }
    if (auto it = slices_.find(name); it != slices_.end()) {
        out.border = it->second.border;
        out.ui_border = it->second.ui_border;
    }
    // A border of 16 in a picture 64 wide gives edge 15, so columns 15 to 48 are tested: the
    // middle piece (16 to 47) and one texel more on each side. A whole picture is tested from 0.
    const int edge = out.border > 0.0f && out.ui_border > 0.0f ? static_cast<int>(out.border) - 1 : 0;
    out.opaque_middle = all_opaque(pixels, w, h, edge, edge, w - edge, h - edge);
    glGenTextures(1, &out.texture);
    glBindTexture(GL_TEXTURE_2D, out.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    stbi_image_free(pixels);
    // Pictures are drawn smaller than they are drawn at (the wheel, the icons): mipmaps keep
    // them smooth.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // With the default repeat mode, filtering at an edge would blend in texels from the opposite
    // side.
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
    // Later insertions leave this pointer valid, because unordered_map does not move its elements
    // when it rehashes.
    return it->second.texture ? &it->second : nullptr;
}

}  // namespace desktop

// PNG files as textures and interface art read them: a small file that claims a huge picture is
// refused from its header, before gigabytes are decoded; what is not a PNG or is cut short fails
// with a reason instead of yielding pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "desktop/window/png_image.h"

namespace {

std::vector<uint8_t> encode_png(int w, int h, const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> out;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* bytes = static_cast<std::vector<uint8_t>*>(context);
            bytes->insert(bytes->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &out, w, h, 4, rgba.data(), w * 4);
    return out;
}

std::vector<uint8_t> encode_png(int w, int h) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 7);
    return encode_png(w, h, rgba);
}

uint32_t crc32(const uint8_t* data, size_t size) {
    uint32_t c = 0xffffffffu;
    for (size_t i = 0; i < size; ++i) {
        c ^= data[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return ~c;
}

void put_be32(uint8_t* at, uint32_t v) {
    at[0] = static_cast<uint8_t>(v >> 24), at[1] = static_cast<uint8_t>(v >> 16);
    at[2] = static_cast<uint8_t>(v >> 8), at[3] = static_cast<uint8_t>(v);
}

// A well-formed PNG whose header claims `w` x `h` pixels over the few pixels it really holds,
// with the header's checksum set right: only its size gives it away.
std::vector<uint8_t> claiming(uint32_t w, uint32_t h) {
    std::vector<uint8_t> png = encode_png(2, 2);
    // Signature (8), then the IHDR chunk: length (4), type (4), width, height, ... and its CRC.
    put_be32(png.data() + 16, w);
    put_be32(png.data() + 20, h);
    put_be32(png.data() + 29, crc32(png.data() + 12, 17));
    return png;
}

TEST(PngImage, DecodesAPictureToRgba) {
    std::vector<uint8_t> rgba(3 * 2 * 4);
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(40 * i);
    const std::vector<uint8_t> file = encode_png(3, 2, rgba);
    desktop::PngPixels png;
    std::string error;
    ASSERT_TRUE(desktop::read_png(file.data(), file.size(), png, error)) << error;
    EXPECT_EQ(png.width, 3);
    EXPECT_EQ(png.height, 2);
    EXPECT_EQ(std::vector<uint8_t>(png.rgba.get(), png.rgba.get() + rgba.size()), rgba);
}

TEST(PngImage, RefusesWhatIsNotASmallEnoughPng) {
    const int side = desktop::kMaxPngSide;
    std::vector<uint8_t> bmp = {'B', 'M'};  // a format the decoder knows, in a file named .png
    bmp.resize(64, 0);
    std::vector<uint8_t> cut = encode_png(16, 16);
    cut.resize(cut.size() / 2);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;  // a part of the error ("": any); null: accepted
    };
    const Case cases[] = {
        {"widest allowed", encode_png(side, 1), nullptr},
        {"tallest allowed", encode_png(1, side), nullptr},
        {"one column too wide", encode_png(side + 1, 1), "pixels"},
        {"one row too tall", encode_png(1, side + 1), "pixels"},
        {"16000 x 16000 from a tiny file", claiming(16000, 16000), "16000 x 16000 pixels"},
        {"sides past an int", claiming(0x80000000u, 0x80000000u), ""},
        {"no pixels", claiming(0, 0), ""},
        {"empty", {}, "not a PNG"},
        {"another format", bmp, "not a PNG"},
        {"cut short", cut, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        desktop::PngPixels png;
        std::string error;
        const bool read = desktop::read_png(c.bytes.data(), c.bytes.size(), png, error);
        const bool accept = c.reason == nullptr;
        EXPECT_EQ(read, accept) << error;
        EXPECT_EQ(png.rgba != nullptr, accept);
        if (!accept) {
            EXPECT_FALSE(error.empty());
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        }
    }
}

TEST(PngImage, ReadsFilesAndSaysWhyOneCannotBeRead) {
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "png_image_test";
    std::filesystem::create_directories(dir);
    const std::vector<uint8_t> file = encode_png(5, 4);
    std::ofstream((dir / "ok.png").string(), std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    desktop::PngPixels png;
    std::string error;
    ASSERT_TRUE(desktop::read_png((dir / "ok.png").string(), png, error)) << error;
    EXPECT_EQ(png.width, 5);
    EXPECT_EQ(png.height, 4);
    EXPECT_FALSE(desktop::read_png((dir / "missing.png").string(), png, error));
    EXPECT_EQ(error, "not found");
    EXPECT_EQ(png.rgba, nullptr);
    std::filesystem::remove_all(dir);
}

}  // namespace

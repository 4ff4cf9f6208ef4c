#pragma once
// The window's shader programs. Their bodies live in desktop/window/shaders/ and are compiled in
// as text (shader_sources.h); gl_program.cpp puts the version and precision lines before them.
// Colours arrive in sRGB and are lit in linear light; the fragment shaders write sRGB again, so
// the picture is gamma-correct whatever the framebuffer is.
#include <cstddef>

#include "desktop/window/shader_sources.h"

namespace desktop::shaders {

// Sources are written in the common subset of GLSL 3.30 and GLSL ES 3.00; the desktop build
// compiles them as 3.30, and tests/validators/shader_check.cpp compiles every variant as both.
inline constexpr const char* kDesktopVersion = "#version 330 core\n";
inline constexpr const char* kEsVersion = "#version 300 es\n";
// Precision lines are required by GLSL ES and accepted (and ignored) by desktop GLSL.
inline constexpr const char* kPrecision = "precision highp float;\nprecision highp sampler2DShadow;\n";

// The lit surface comes in variants by these defines rather than by uniform switches: a software
// rasteriser runs both sides of a branch for every fragment, texture reads included. Bit 0 of the
// index: a base colour texture; bit 1: a normal map; bit 2: wholly outside the shadow map's box,
// where the lookup would find full sun anyway.
inline constexpr const char* kLitVariantDefines[8] = {
    "",
    "#define HAS_ALBEDO\n",
    "#define HAS_NORMAL_MAP\n",
    "#define HAS_ALBEDO\n#define HAS_NORMAL_MAP\n",
    "#define NO_SHADOW\n",
    "#define NO_SHADOW\n#define HAS_ALBEDO\n",
    "#define NO_SHADOW\n#define HAS_NORMAL_MAP\n",
    "#define NO_SHADOW\n#define HAS_ALBEDO\n#define HAS_NORMAL_MAP\n"};

inline constexpr const char* kNoVariant[1] = {""};

// Every program the window links, as link_program() is handed it: a vertex prefix, the bodies,
// and the fragment prefixes of its variants. A new program goes here too, so that it is checked.
struct ProgramSource {
    const char* name;
    const char* vertex_prefix;
    const char* vertex;
    const char* fragment;
    const char* const* fragment_variants;
    std::size_t variant_count;
};

inline constexpr ProgramSource kPrograms[] = {
    {"lit", kMeshInputs, kLitVertex, kLitFragment, kLitVariantDefines, std::size(kLitVariantDefines)},
    {"shadow", kMeshInputs, kShadowVertex, kShadowFragment, kNoVariant, 1},
    {"sky", "", kSkyVertex, kSkyFragment, kNoVariant, 1},
    {"depth_copy", "", kDepthCopyVertex, kDepthCopyFragment, kNoVariant, 1},
    {"world_line", "", kWorldLineVertex, kLineFragment, kNoVariant, 1},
    {"ui", "", kUiVertex, kUiFragment, kNoVariant, 1},
    {"ui_line", "", kUiLineVertex, kLineFragment, kNoVariant, 1},
};

}  // namespace desktop::shaders

#pragma once
// The 3D pass's shader bodies (gl_program.h adds the version line). Colours arrive in sRGB and
// are lit in linear light; the fragment shaders write sRGB again, so the picture is gamma-correct
// whatever the framebuffer is.
namespace desktop::shaders {

// Vertex inputs shared by every mesh program: per vertex 0-3, per instance 4-8.
inline constexpr const char* kMeshInputs = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec3 a_colour;
layout(location = 4) in vec4 i_model0;
layout(location = 5) in vec4 i_model1;
layout(location = 6) in vec4 i_model2;
layout(location = 7) in vec4 i_model3;
layout(location = 8) in vec4 i_tint;
)";

inline constexpr const char* kLitVertex = R"(
uniform mat4 u_view_proj;
uniform mat4 u_light_vp;  // world to shadow-map texture coordinates and depth (0..1); orthographic
uniform float u_uv_scale;   // > 0: world-space mapping, metres per repeat
uniform vec2 u_scroll;      // texture offset now
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_colour;
out vec3 v_light;
void main() {
    mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
    vec4 world = model * vec4(a_position, 1.0);
    // Columns' cross products: the inverse transpose up to a factor, right under non-uniform scale.
    mat3 m = mat3(model);
    mat3 normal_matrix = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    vec3 n = normalize(normal_matrix * a_normal);
    vec2 uv = a_uv;
    if (u_uv_scale > 0.0) {
        vec3 an = abs(n);
        uv = an.y >= an.x && an.y >= an.z ? world.xz : (an.x >= an.z ? world.zy : world.xy);
        uv /= u_uv_scale;
    }
    v_uv = uv + u_scroll;
    v_world = world.xyz;
    v_normal = n;
    // Both colours arrive in linear light already.
    v_colour = vec4(i_tint.rgb * a_colour, i_tint.a);
    // A little along the normal (kShadowNormalOffset in scene_renderer.cpp), so lit faces do not
    // shadow themselves.
    v_light = (u_light_vp * vec4(world.xyz + n * 0.08, 1.0)).xyz;
    gl_Position = u_view_proj * world;
}
)";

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

inline constexpr const char* kLitFragment = R"(
// Linear to sRGB-like output: 1.13 sqrt(c) - 0.13 c follows c^(1/2.2) within a few per cent over
// the range that matters, for a square root instead of a logarithm and an exponent per channel.
vec3 encode(vec3 c) { return max(1.13 * sqrt(c) - 0.13 * c, 0.0); }
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_colour;
in vec3 v_light;
uniform sampler2D u_albedo;
uniform sampler2D u_normal_map;
uniform sampler2DShadow u_shadow;
uniform bool u_shadow_on;
uniform vec3 u_eye;
uniform vec3 u_sun_dir;      // direction the light travels
uniform vec3 u_sun_colour;   // linear
uniform vec3 u_sky_colour;   // linear, ambient from above
uniform vec3 u_ground_colour;  // linear, ambient from below
uniform vec3 u_fog_colour;   // linear
uniform vec2 u_fog_range;    // start, end (metres)
uniform vec3 u_emissive;     // linear
out vec4 o_colour;

float sun_visibility() {
#ifdef NO_SHADOW
    return 1.0;
#else
    if (!u_shadow_on) return 1.0;
    vec3 p = v_light;
    if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
    // One filtered comparison: the sampler's linear filter already blends four depth tests.
    float s = texture(u_shadow, p);
    // Fade out towards the box's rim, so its edge never shows as a line.
    vec2 rim = abs(p.xy - 0.5) * 2.0;
    float fade = smoothstep(0.8, 1.0, max(rim.x, rim.y));
    return mix(s, 1.0, fade);
#endif
}

void main() {
#ifdef HAS_ALBEDO
    vec4 albedo = texture(u_albedo, v_uv) * v_colour;
#else
    vec4 albedo = v_colour;
#endif
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
#ifdef HAS_NORMAL_MAP
    {
        // Tangent frame from screen-space derivatives: no tangents needed in the meshes.
        vec3 dp1 = dFdx(v_world), dp2 = dFdy(v_world);
        vec2 du1 = dFdx(v_uv), du2 = dFdy(v_uv);
        vec3 t = dp1 * du2.y - dp2 * du1.y;
        vec3 b = dp2 * du1.x - dp1 * du2.x;
        float scale = inversesqrt(max(max(dot(t, t), dot(b, b)), 1e-12));
        vec3 m = texture(u_normal_map, v_uv).xyz * 2.0 - 1.0;
        n = normalize(mat3(t * scale, b * scale, n) * m);
    }
#endif
    vec3 to_eye = u_eye - v_world;
    float dist = length(to_eye);
    vec3 v = to_eye / max(dist, 1e-4);
    vec3 l = -u_sun_dir;
    float lit = sun_visibility() * max(dot(n, l), 0.0);
    vec3 ambient = mix(u_ground_colour, u_sky_colour, n.y * 0.5 + 0.5);
    // A highlight of power 48 by squaring: cheaper than pow on a software rasteriser.
    float h = max(dot(n, normalize(l + v)), 0.0);
    float h2 = h * h, h4 = h2 * h2, h8 = h4 * h4, h16 = h8 * h8;
    float highlight = h16 * h16 * h16 * 0.25;
    vec3 colour = albedo.rgb * (ambient + u_sun_colour * lit) + u_sun_colour * highlight * lit + u_emissive;
    float fog = clamp((dist - u_fog_range.x) / (u_fog_range.y - u_fog_range.x), 0.0, 1.0);
    colour = mix(colour, u_fog_colour, fog * fog * (3.0 - 2.0 * fog));
    o_colour = vec4(encode(colour), albedo.a);
}
)";

inline constexpr const char* kShadowVertex = R"(
uniform mat4 u_light_vp;
void main() {
    gl_Position = u_light_vp * (mat4(i_model0, i_model1, i_model2, i_model3) * vec4(a_position, 1.0));
}
)";

inline constexpr const char* kShadowFragment = R"(
out vec4 o_colour;
void main() { o_colour = vec4(1.0); }
)";

// A triangle that covers the screen at the far plane, drawn after the opaque surfaces so that only
// the pixels they left uncovered are shaded; the sky's colour by the direction of each pixel's ray. The
// ray is found per corner and interpolated (directions between the corners stay on the screen's
// plane, so normalising per pixel gives the exact ray).
inline constexpr const char* kSkyVertex = R"(
uniform mat4 u_inverse_view_proj;
out vec3 v_ray;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    vec4 a = u_inverse_view_proj * vec4(p, -1.0, 1.0);
    vec4 b = u_inverse_view_proj * vec4(p, 1.0, 1.0);
    v_ray = b.xyz / b.w - a.xyz / a.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(
vec3 encode(vec3 c) { return max(1.13 * sqrt(c) - 0.13 * c, 0.0); }
in vec3 v_ray;
uniform vec3 u_zenith;    // linear
uniform vec3 u_horizon;   // linear, the same as the fog
uniform vec3 u_sun_dir;
out vec4 o_colour;
void main() {
    vec3 dir = normalize(v_ray);
    float up = clamp(dir.y, 0.0, 1.0);
    vec3 colour = mix(u_horizon, u_zenith, sqrt(up));
    float sun = max(dot(dir, -u_sun_dir), 0.0);
    float s2 = sun * sun, s4 = s2 * s2, s8 = s4 * s4;
    float disc = smoothstep(0.9985, 0.9993, sun);
    colour += vec3(1.0, 0.9, 0.7) * (disc * 4.0 + s8 * s4 * 0.12);
    o_colour = vec4(encode(colour), 1.0);
}
)";

inline constexpr const char* kLineVertex = R"(
layout(location = 0) in vec3 a_position;
uniform mat4 u_view_proj;
void main() { gl_Position = u_view_proj * vec4(a_position, 1.0); }
)";

inline constexpr const char* kLineFragment = R"(
uniform vec4 u_colour;
out vec4 o_colour;
void main() { o_colour = u_colour; }
)";

}  // namespace desktop::shaders

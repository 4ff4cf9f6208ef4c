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
// The box fitted to the view inside the shadow map, in its texture coordinates: centre (x, y) and
// half its side (z). The map may be held over a larger box while the view moves inside it.
uniform vec3 u_shadow_fitted;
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
    // Four filtered comparisons a texel apart, each of which the sampler's linear filter already
    // blends from four depth tests: the edge fades over about three texels instead of stepping
    // along the map's texels, for four lookups where one left stair steps.
    vec2 texel = 1.0 / vec2(textureSize(u_shadow, 0));
    float s = 0.25 * (texture(u_shadow, vec3(p.xy + vec2(-1.0, -1.0) * texel, p.z)) +
                      texture(u_shadow, vec3(p.xy + vec2(1.0, -1.0) * texel, p.z)) +
                      texture(u_shadow, vec3(p.xy + vec2(-1.0, 1.0) * texel, p.z)) +
                      texture(u_shadow, vec3(p.xy + vec2(1.0, 1.0) * texel, p.z)));
    // Fade out towards the fitted box's rim, so its edge never shows as a line.
    vec2 rim = abs(p.xy - u_shadow_fitted.xy) / u_shadow_fitted.z;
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

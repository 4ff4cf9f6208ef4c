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

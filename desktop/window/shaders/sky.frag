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

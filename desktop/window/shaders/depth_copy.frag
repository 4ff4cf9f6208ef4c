// The source depth, texel for texel (the target has the source's size), from `u_offset` texels on.
uniform highp sampler2D u_depth;
uniform ivec2 u_offset;
void main() { gl_FragDepth = texelFetch(u_depth, ivec2(gl_FragCoord.xy) + u_offset, 0).r; }

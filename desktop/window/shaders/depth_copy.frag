// The source depth, texel for texel (the target has the source's size).
uniform highp sampler2D u_depth;
void main() { gl_FragDepth = texelFetch(u_depth, ivec2(gl_FragCoord.xy), 0).r; }

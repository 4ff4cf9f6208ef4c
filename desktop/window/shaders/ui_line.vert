layout(location = 0) in vec3 a_position;
uniform mat4 u_view;
void main() { gl_Position = u_view * vec4(a_position, 1.0); }

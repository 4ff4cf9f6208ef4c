uniform mat4 u_light_vp;
void main() {
    gl_Position = u_light_vp * (mat4(i_model0, i_model1, i_model2, i_model3) * vec4(a_position, 1.0));
}

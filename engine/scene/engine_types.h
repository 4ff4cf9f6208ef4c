#pragma once
// Registers the engine's own component types under their plain names (Canvas, Text, Button,
// AudioSource, RigidBody, ...), so that scene files and scripts reach them. Idempotent.
namespace engine {

class Registry;

void register_engine_types();

// One per module, each next to the types it registers.
void register_lifetime(Registry& r);
void register_ui_types(Registry& r);
void register_audio_types(Registry& r);
void register_anim_types(Registry& r);
void register_render_types(Registry& r);
void register_physics_types(Registry& r);
void register_vehicle_types(Registry& r);

}  // namespace engine

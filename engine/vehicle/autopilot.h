#pragma once
// The autopilot drives the player's vehicle toward the active object tagged "CheckPoint", else
// toward the one tagged "ParkPlace", and stops when neither exists. It is a per-engine setting:
// while it is on, the player's vehicle (also one spawned later) takes its input from it.
namespace engine {

class Engine;

void set_autopilot(Engine& engine, bool on);
bool autopilot_enabled(const Engine& engine);

}  // namespace engine

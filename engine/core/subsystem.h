#pragma once
// An engine subsystem (physics, UI, audio) that the frame loop calls at fixed points.
// Engine::frame() is the one place that decides when each hook runs.
namespace engine {

class GameObject;
class Component;

class Subsystem {
public:
    virtual ~Subsystem() = default;
    virtual void before_update() {}            // after the main-thread queue, before the every-frame steps
    // Right before the main-thread queue runs (a subsystem with worker threads lets them post
    // what is due by now, so the frame that handles it does not depend on thread timing).
    virtual void before_main_thread_queue() {}
    virtual void after_update() {}             // after the every-frame steps and Routines
    // A component is about to be destroyed (or its object deactivated): drop what refers to it.
    virtual void component_removed(Component& /*c*/) {}
    virtual void component_deactivated(Component& /*c*/) {}
    virtual void component_activated(Component& /*c*/) {}
};

}  // namespace engine

#pragma once
// Removes its object a number of seconds (scaled game time) after the object is created: for
// short-lived effects spawned from templates.
#include "engine/core/component.h"
#include "engine/scene/registry.h"

namespace engine {

class Lifetime : public Component {
public:
    float seconds = 1.0f;

    static void describe(TypeInfo<Lifetime>& t) { t.field("seconds", &Lifetime::seconds); }

protected:
    void on_create() override;
};

}  // namespace engine

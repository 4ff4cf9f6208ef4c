#pragma once
// ButtonKey: clicks the Button on its object when a key goes down, under the button's own rule
// (only while it is clickable, so a hidden canvas's buttons ignore their keys too).
#include "engine/core/component.h"
#include "engine/core/input.h"
#include "engine/scene/field_extras.h"
#include "engine/scene/registry.h"

namespace game {

struct KeyNameTable {
    static constexpr engine::EnumNames<engine::Key, static_cast<size_t>(engine::Key::Count)> kNames{engine::kKeyNames};
};

}  // namespace game

namespace engine {
template <>
struct FieldTraits<Key> : NamedEnumTraits<Key, game::KeyNameTable> {};
}  // namespace engine

namespace game {

class ButtonKey : public engine::Component {
public:
    engine::Key key = engine::Key::Space;

    static void describe(engine::TypeInfo<ButtonKey>& t) { t.field("key", &ButtonKey::key); }

protected:
    void update() override;
};

}  // namespace game

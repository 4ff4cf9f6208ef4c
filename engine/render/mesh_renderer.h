#pragma once
// MeshRenderer: draws one of the built-in primitive meshes at its object's transform, `size`
// times the unit shape, with one material per slot (slot 0 first; an empty slot draws in the
// default colour). Its enabled flag shows and hides the mesh.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/render/material.h"
#include "engine/scene/field_extras.h"

namespace engine {

enum class MeshPrimitive : uint8_t { Box, Sphere, Cylinder, Capsule, Plane, Quad };

struct MeshPrimitiveNames {
    static constexpr EnumNames<MeshPrimitive, 6> kNames{{"box", "sphere", "cylinder", "capsule", "plane", "quad"}};
};

template <>
struct FieldTraits<MeshPrimitive> : NamedEnumTraits<MeshPrimitive, MeshPrimitiveNames> {};

class MeshRenderer : public Component {
public:
    MeshPrimitive mesh = MeshPrimitive::Box;
    Vec3 size{1.0f};

    // A copy of the material list; change it and hand it back with set_materials.
    std::vector<MaterialRef> materials() const { return materials_; }
    void set_materials(std::vector<MaterialRef> m) { materials_ = std::move(m); }
    size_t material_count() const { return materials_.size(); }
    // The material of a slot; null for an empty slot or one past the end.
    MaterialRef material(size_t slot) const { return slot < materials_.size() ? materials_[slot] : nullptr; }

    static void describe(TypeInfo<MeshRenderer>& t) {
        t.field("mesh", &MeshRenderer::mesh).field("size", &MeshRenderer::size).field("materials", &MeshRenderer::materials_);
    }

private:
    std::vector<MaterialRef> materials_;
};

}  // namespace engine

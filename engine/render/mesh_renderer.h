#pragma once
// MeshRenderer: draws a model (assets/models/NAME.glb) or, when it names none, one of the
// built-in primitive meshes, at its object's transform, `size` times the unit shape (a model is
// scaled by `size` too; its own unit is the metre, so models keep size 1). One material per slot
// (slot 0 first): for a primitive, slot 0 is its material and an empty slot draws in the default
// colour; for a model, a non-empty slot N replaces the model's own material N and an empty or
// missing slot keeps it (so a truck's paint, the model's material 0, changes alone). Its enabled
// flag shows and hides the mesh.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/scene/field_extras.h"

namespace engine {

enum class MeshPrimitive : uint8_t { Box, Sphere, Cylinder, Capsule, Plane, Quad, Cone };

struct MeshPrimitiveNames {
    static constexpr EnumNames<MeshPrimitive, 7> kNames{{"box", "sphere", "cylinder", "capsule", "plane", "quad", "cone"}};
};

template <>
struct FieldTraits<MeshPrimitive> : NamedEnumTraits<MeshPrimitive, MeshPrimitiveNames> {};

class MeshRenderer : public Component {
public:
    MeshPrimitive mesh = MeshPrimitive::Box;
    Vec3 size{1.0f};
    ModelRef model;  // none: the primitive `mesh`
    bool cast_shadows = true;

    // A copy of the material list; change it and hand it back with set_materials.
    std::vector<MaterialRef> materials() const { return materials_; }
    void set_materials(std::vector<MaterialRef> m) { materials_ = std::move(m); }
    size_t material_count() const { return materials_.size(); }
    // The material of a slot; null for an empty slot or one past the end. By reference, as the 3D
    // view asks for every renderer every frame; it lasts until set_materials.
    const MaterialRef& material(size_t slot) const {
        static const MaterialRef kNone;
        return slot < materials_.size() ? materials_[slot] : kNone;
    }

    static void describe(TypeInfo<MeshRenderer>& t) {
        t.field("mesh", &MeshRenderer::mesh)
            .field("size", &MeshRenderer::size)
            .field("model", &MeshRenderer::model)
            .field("cast_shadows", &MeshRenderer::cast_shadows)
            .field("materials", &MeshRenderer::materials_);
    }

private:
    std::vector<MaterialRef> materials_;
};

}  // namespace engine

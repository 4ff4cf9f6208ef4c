#pragma once
// The nodes of a path group: its subtree in depth-first pre-order (each parent before its
// children, children in sibling order), objects not active in the hierarchy left out.
#include <vector>

#include "engine/core/handle.h"

namespace engine {
class GameObject;
}

namespace game {

// Appends to `out`: the group itself first when `include_root`, then its descendants; `skip`
// (may be null) is left out wherever it lies. Transient pointers are not kept: handles are.
void collect_path_nodes(const engine::GameObject& group, bool include_root, const engine::GameObject* skip,
                        std::vector<engine::ObjectHandle>& out);

}  // namespace game

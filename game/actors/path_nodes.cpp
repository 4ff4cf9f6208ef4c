/*
 * Flattens an object's active subtree into a list of handles by recursion, adding to whatever the
 * list already holds.
 */
#include "game/actors/path_nodes.h"

#include "engine/core/object.h"

namespace game {

namespace {

void visit(const engine::GameObject& o, const engine::GameObject* skip, std::vector<engine::ObjectHandle>& out) {
    for (const auto& h : o.transform().children()) {
        const engine::GameObject* child = h.get();
        if (!child || !child->active_in_hierarchy()) continue;  // an inactive parent hides its subtree
        // Only the skipped object itself is left out; the walk still goes down into it, so its
        // active children are listed.
        if (child != skip) out.push_back(child->handle());
        visit(*child, skip, out);
    }
}

}  // namespace

void collect_path_nodes(const engine::GameObject& group, bool include_root, const engine::GameObject* skip,
                        std::vector<engine::ObjectHandle>& out) {
    // An inactive group adds nothing, even with `include_root`.
    if (!group.active_in_hierarchy()) return;
    if (include_root && &group != skip) out.push_back(group.handle());
    visit(group, skip, out);
}

}  // namespace game

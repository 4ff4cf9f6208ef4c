// What the scene pass keeps between frames for the items it submits must never differ from what
// it would work out anew: a colour converted from the memo is the conversion's own result, and a
// kept model is looked up again as soon as the name or the renderer that owns it changes, so a
// pointer into a renderer that is gone is never handed out.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "desktop/window/submit_cache.h"

using engine::Vec3;

namespace {

struct FakeModel {
    std::string name;
};

// Owns models as a renderer does: each made once per name, all gone with the owner.
struct FakeOwner {
    uint64_t serial;
    std::vector<std::unique_ptr<FakeModel>> made;
    int lookups = 0;
    const FakeModel* operator()(const std::string& name) {
        ++lookups;
        if (name == "missing") return nullptr;
        for (const auto& m : made)
            if (m->name == name) return m.get();
        return made.emplace_back(std::make_unique<FakeModel>(FakeModel{name})).get();
    }
};

TEST(ResolvedModel, LooksUpAgainOnlyWhenTheNameOrTheOwnerChanges) {
    desktop::ResolvedModel<FakeModel> kept;
    auto first = std::make_unique<FakeOwner>(FakeOwner{1, {}, 0});
    const FakeModel* tree = kept.get(1, "Tree", std::ref(*first));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->name, "Tree");
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(kept.get(1, "Tree", std::ref(*first)), tree);
    EXPECT_EQ(first->lookups, 1);

    // A renderer renamed to another model, and back.
    EXPECT_EQ(kept.get(1, "House", std::ref(*first))->name, "House");
    EXPECT_EQ(kept.get(1, "Tree", std::ref(*first)), tree);
    EXPECT_EQ(first->lookups, 3);

    // A model that cannot be read is kept as none, not looked up every frame.
    EXPECT_EQ(kept.get(1, "missing", std::ref(*first)), nullptr);
    EXPECT_EQ(kept.get(1, "missing", std::ref(*first)), nullptr);
    EXPECT_EQ(first->lookups, 4);

    // The owner is destroyed and another made (at the same address, as may happen): the same
    // name must come from the new owner, not from the dead one's memory.
    kept.get(1, "Tree", std::ref(*first));
    first.reset();
    FakeOwner second{2, {}, 0};
    const FakeModel* again = kept.get(2, "Tree", std::ref(second));
    EXPECT_EQ(second.lookups, 1);
    ASSERT_FALSE(second.made.empty());
    EXPECT_EQ(again, second.made.front().get());
}

TEST(LinearColours, GivesTheConversionsOwnResultWhateverCameBefore) {
    const std::vector<Vec3> colours = {
        {0.0f, 0.0f, 0.0f},  {1.0f, 1.0f, 1.0f},    {0.8f, 0.8f, 0.8f},    {0.12f, 0.12f, 0.12f},
        {0.5f, 0.25f, 0.1f}, {-0.0f, 0.0f, 0.0f},  {-1.0f, 2.0f, 0.5f},   {0.5f, 0.25f, 0.1000001f},
        {1e-30f, 3.0f, 0.3f}, {std::numeric_limits<float>::infinity(), 0.2f, 0.4f},
    };
    desktop::LinearColours memo;
    // Many rounds over more colours than the memo has slots, so that slots are shared and reused.
    std::vector<Vec3> many = colours;
    for (int i = 0; i < 300; ++i) many.push_back(Vec3(static_cast<float>(i) / 300.0f, 0.5f, static_cast<float>(i % 7) / 7.0f));
    for (int round = 0; round < 3; ++round)
        for (const Vec3& c : many) {
            const Vec3 want = desktop::to_linear(c), got = memo(c);
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(std::memcmp(&want[k], &got[k], sizeof(float)), 0) << c.x << " " << c.y << " " << c.z;
        }
}

}  // namespace

// Finding components by type: the remembered answers per concrete type must stay dynamic_cast's
// (derived types, an interface at an offset inside the component, many types sharing the lookup
// table), and a kept scan must follow every object and component that comes or goes.
#include <gtest/gtest.h>

#include <random>
#include <string_view>
#include <vector>

#include "engine/runtime/engine.h"

using namespace engine;

namespace {

class Base : public Component {};
class Derived : public Base {};
class Other : public Component {};

// Not a component itself, and laid out after the Component part, so its pointer differs.
struct Tagged {
    virtual ~Tagged() = default;
    virtual int tag() const = 0;
    int padding[3] = {};
};
class TaggedPart : public Component, public Tagged {
public:
    int tag() const override { return 7; }
};

// Enough distinct types to make the table's slots collide.
template <int N>
class Filler : public Component {};

template <int... N>
void add_fillers(GameObject& o, std::integer_sequence<int, N...>) {
    (o.add_component<Filler<N>>(), ...);
}

TEST(FindComponents, FindsWhatDynamicCastFindsInObjectOrder) {
    Engine eng;
    auto& a = eng.create_object("a");
    auto& b = eng.create_object("b");
    auto& base = a.add_component<Base>();
    auto& other = a.add_component<Other>();
    auto& derived = b.add_component<Derived>();
    auto& tagged = b.add_component<TaggedPart>();
    add_fillers(b, std::make_integer_sequence<int, 150>{});

    // Twice: the second scan answers from the table.
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<Base*> bases;
        eng.find_all(bases);
        EXPECT_EQ(bases, (std::vector<Base*>{&base, &derived}));

        std::vector<Tagged*> tags;
        eng.find_all(tags);
        ASSERT_EQ(tags.size(), 1u);
        EXPECT_EQ(tags[0], static_cast<Tagged*>(&tagged));
        EXPECT_EQ(tags[0]->tag(), 7);

        EXPECT_EQ(a.get_component<Other>(), &other);
        EXPECT_EQ(a.get_component<Derived>(), nullptr);
        EXPECT_EQ(b.get_component<Base>(), &derived);
        EXPECT_EQ(b.get_component<Filler<149>>(), b.components().back().get());
        EXPECT_EQ(b.get_component<Filler<0>>(), b.components()[2].get());

        std::vector<Component*> all;
        eng.find_all(all);
        EXPECT_EQ(all.size(), 4u + 150u);
    }
}

template <class T>
std::vector<T*> all_of(const Engine& eng) {
    std::vector<T*> out;
    eng.find_all(out);
    return out;
}

TEST(FindComponents, KeptScansFollowCreationAndDestruction) {
    Engine eng;
    auto& a = eng.create_object("a");
    auto& first = a.add_component<Base>();
    EXPECT_EQ(all_of<Base>(eng), (std::vector<Base*>{&first}));

    auto& second = a.add_component<Derived>();
    EXPECT_EQ(all_of<Base>(eng), (std::vector<Base*>{&first, &second}));
    EXPECT_EQ(eng.find_one<Derived>(), &second);

    auto& b = eng.create_object("b");
    auto& third = b.add_component<Base>();
    EXPECT_EQ(all_of<Base>(eng).size(), 3u);

    // A component is gone from scans once its destruction has run (at the end of the frame).
    eng.destroy(first);
    eng.frame(1.0f / 60.0f);
    EXPECT_EQ(all_of<Base>(eng), (std::vector<Base*>{&second, &third}));

    // An object is gone from scans as soon as it is marked for destruction.
    eng.destroy(b);
    EXPECT_EQ(all_of<Base>(eng), (std::vector<Base*>{&second}));
    eng.frame(1.0f / 60.0f);
    EXPECT_EQ(all_of<Base>(eng), (std::vector<Base*>{&second}));
    EXPECT_EQ(eng.find_one<Other>(), nullptr);
}

// Several kept scans go stale together and are filled in one walk: each must still find exactly
// its own type.
TEST(FindComponents, ScansMadeStaleTogetherEachFindTheirOwnType) {
    Engine eng;
    auto& a = eng.create_object("a");
    auto& base = a.add_component<Base>();
    auto& other = a.add_component<Other>();
    EXPECT_EQ(all_of<Base>(eng), (std::vector<Base*>{&base}));
    EXPECT_EQ(all_of<Other>(eng), (std::vector<Other*>{&other}));
    auto& b = eng.create_object("b");
    auto& derived = b.add_component<Derived>();
    auto& other2 = b.add_component<Other>();
    EXPECT_EQ(all_of<Other>(eng), (std::vector<Other*>{&other, &other2}));
    EXPECT_EQ(all_of<Base>(eng), (std::vector<Base*>{&base, &derived}));
}

TEST(FindComponents, TagLookupsFollowTagsObjectsAndActivity) {
    Engine eng;
    auto& a = eng.create_object("a");
    auto& b = eng.create_object("b");
    auto& c = eng.create_object("c");
    a.set_tag("Park");
    b.set_tag("Check");
    c.set_tag("Check");
    auto tagged = [&eng](const char* x, const char* y) {
        std::vector<GameObject*> out;
        eng.find_tagged(x, y, out);
        return out;
    };
    EXPECT_EQ(eng.find_with_tag("Check"), &b);
    EXPECT_EQ(tagged("Check", "Park"), (std::vector<GameObject*>{&a, &b, &c})) << "in creation order";
    EXPECT_EQ(tagged("Check", "Check"), (std::vector<GameObject*>{&b, &c})) << "once each";

    b.set_tag("Done");  // no object comes or goes: only the tag changed
    EXPECT_EQ(eng.find_with_tag("Check"), &c);
    EXPECT_EQ(eng.find_with_tag("Done"), &b);
    c.set_active(false);
    EXPECT_EQ(eng.find_with_tag("Check"), nullptr) << "only active objects are found by tag";
    EXPECT_EQ(tagged("Check", "Park"), (std::vector<GameObject*>{&a, &c})) << "inactive ones are listed";

    auto& d = eng.create_object("d");
    d.set_tag("Check");
    EXPECT_EQ(eng.find_with_tag("Check"), &d);
    eng.destroy(d);
    EXPECT_EQ(eng.find_with_tag("Check"), nullptr) << "not once marked for destruction";
    eng.frame(1.0f / 60.0f);
    EXPECT_EQ(tagged("Check", "Park"), (std::vector<GameObject*>{&a, &c}));
}

// The kept scans and tag lists are mended as the scene changes instead of being made again: after
// any sequence of changes they must hold what a fresh walk of the scene finds, in its order.
TEST(FindComponents, MendedScansMatchAFreshWalkThroughRandomChanges) {
    Engine eng;
    std::vector<ObjectHandle> objects;
    std::mt19937 rng(7);
    auto pick = [&rng](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
    const char* tags[] = {"A", "B", ""};
    auto walk_bases = [&eng] {
        std::vector<Base*> out;
        eng.for_each_object([&out](GameObject& o) {
            for (auto& c : o.components())
                if (auto* b = dynamic_cast<Base*>(c.get()); b && !c->is_destroyed()) out.push_back(b);
        });
        return out;
    };
    auto walk_tagged = [&eng](std::string_view x, std::string_view y) {
        std::vector<GameObject*> out;
        eng.for_each_object([&](GameObject& o) {
            if (o.tag() == x || o.tag() == y) out.push_back(&o);
        });
        return out;
    };
    for (int step = 0; step < 3000; ++step) {
        const size_t what = pick(10);
        GameObject* some = objects.empty() ? nullptr : objects[pick(objects.size())].get();
        if (what < 3 || !some) {
            GameObject* parent = some && pick(3) == 0 ? some : nullptr;
            auto& o = eng.create_object("o", parent);
            objects.push_back(o.handle());
        } else if (what == 3) {
            some->add_component<Base>();
        } else if (what == 4) {
            some->add_component<Derived>();
            some->add_component<Other>();
        } else if (what == 5) {
            some->set_tag(tags[pick(3)]);
        } else if (what == 6 && pick(4) == 0) {
            eng.destroy(*some);
        } else if (what == 7 && !some->components().empty()) {
            eng.destroy(*some->components()[pick(some->components().size())]);
        } else if (what == 8) {
            some->set_active(pick(2) == 0);
        } else {
            eng.frame(1.0f / 60.0f);
        }
        // Asked most steps, so that the scans are current and mended rather than made again.
        if (pick(4) != 0) {
            ASSERT_EQ(all_of<Base>(eng), walk_bases()) << "step " << step;
            std::vector<GameObject*> tagged;
            eng.find_tagged("A", "B", tagged);
            ASSERT_EQ(tagged, walk_tagged("A", "B")) << "step " << step;
            GameObject* first_active = nullptr;
            for (GameObject* o : walk_tagged("A", "A"))
                if (o->active_in_hierarchy()) {
                    first_active = o;
                    break;
                }
            ASSERT_EQ(eng.find_with_tag("A"), first_active) << "step " << step;
        }
    }
}

}  // namespace

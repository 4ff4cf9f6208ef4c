// Finding components by type: the remembered answers per concrete type must stay dynamic_cast's
// (derived types, an interface at an offset inside the component, many types sharing the lookup
// table), and a kept scan must follow every object and component that comes or goes.
#include <gtest/gtest.h>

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

}  // namespace

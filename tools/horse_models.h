#pragma once
// The horse mode's figures for gen_models: a horse in the parts its clips move (body, neck, head,
// tail, a front and a hind leg) and its rider. Each part is drawn in the frame of the joint that
// carries it in the horse scenes (tools/gen_horse_scenes.cpp): the body on the horse's root (the
// ground under its middle, facing +Z); the neck from its base, running up its own +Y; the head
// from the top of the neck, its +Y from the brow to the muzzle and its -Z on top; a leg and the
// tail hanging from their pivots down -Y. Material 0 of every horse part is the coat, which the
// scenes replace to tell the two horses apart; the other materials are the horse's own.
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "model_builder.h"

namespace horse_models {

using engine::Vec3;
using engine::Vec4;
using model_builder::Builder;

inline const Vec4 kCoat(0.55f, 0.33f, 0.17f, 1);
inline const Vec4 kMane(0.16f, 0.1f, 0.06f, 1);
inline const Vec4 kHoof(0.12f, 0.11f, 0.1f, 1);
inline const Vec4 kMuzzle(0.24f, 0.17f, 0.13f, 1);
inline const Vec4 kEye(0.03f, 0.03f, 0.03f, 1);
inline const Vec4 kLeather(0.3f, 0.16f, 0.08f, 1);
inline const Vec4 kBlanket(0.45f, 0.08f, 0.08f, 1);
inline const Vec4 kSteel(0.7f, 0.71f, 0.73f, 1);
inline const Vec4 kShirt(0.16f, 0.36f, 0.7f, 1);
inline const Vec4 kTrousers(0.82f, 0.78f, 0.68f, 1);
inline const Vec4 kSkin(0.92f, 0.72f, 0.56f, 1);
inline const Vec4 kHelmet(0.1f, 0.1f, 0.12f, 1);

constexpr int kRound = 12;  // segments of the round parts
constexpr int kRings = 8;

// The body with its saddle, blanket, girth and stirrups. The withers stand at 1.62 m, the saddle's
// seat at 1.72 m (where the rider sits).
inline void body(Builder& b) {
    b.material("Coat", kCoat);
    b.ellipsoid(Vec3(0, 1.3f, 0), Vec3(0.36f, 0.37f, 0.82f), kRound, kRings);        // barrel
    b.ellipsoid(Vec3(0, 1.34f, 0.62f), Vec3(0.34f, 0.4f, 0.42f), kRound, kRings);    // chest
    b.ellipsoid(Vec3(0, 1.4f, -0.64f), Vec3(0.37f, 0.38f, 0.44f), kRound, kRings);   // rump
    b.ellipsoid(Vec3(0, 1.5f, 0.78f), Vec3(0.22f, 0.18f, 0.22f), kRound, kRings);    // withers
    for (float side : {-1.0f, 1.0f}) {
        b.ellipsoid(Vec3(side * 0.2f, 1.18f, 0.72f), Vec3(0.14f, 0.26f, 0.2f), kRound, kRings);   // shoulders
        b.ellipsoid(Vec3(side * 0.22f, 1.2f, -0.72f), Vec3(0.16f, 0.3f, 0.26f), kRound, kRings);  // haunches
    }
    b.material("Blanket", kBlanket);
    b.ellipsoid(Vec3(0, 1.5f, 0.06f), Vec3(0.39f, 0.22f, 0.36f), kRound, kRings);
    b.material("Leather", kLeather);
    b.ellipsoid(Vec3(0, 1.62f, 0.04f), Vec3(0.24f, 0.1f, 0.3f), kRound, kRings);      // seat
    b.ellipsoid(Vec3(0, 1.7f, 0.3f), Vec3(0.12f, 0.08f, 0.08f), kRound, kRings);      // pommel
    b.ellipsoid(Vec3(0, 1.7f, -0.22f), Vec3(0.2f, 0.09f, 0.07f), kRound, kRings);     // cantle
    b.box(Vec3(0, 1.22f, 0.22f), Vec3(0.8f, 0.06f, 0.1f));                            // girth
    for (float side : {-1.0f, 1.0f}) {
        b.box(Vec3(side * 0.39f, 1.38f, 0.04f), Vec3(0.03f, 0.32f, 0.3f));            // flap
        b.box(Vec3(side * 0.42f, 1.3f, 0.1f), Vec3(0.02f, 0.42f, 0.035f));            // stirrup leather
    }
    b.material("Steel", kSteel);
    for (float side : {-1.0f, 1.0f}) {
        b.box(Vec3(side * 0.43f, 1.06f, 0.1f), Vec3(0.04f, 0.03f, 0.14f));            // tread
        for (float z : {0.035f, 0.165f}) b.box(Vec3(side * 0.43f, 1.12f, z), Vec3(0.025f, 0.12f, 0.02f));
    }
}

// The neck, 0.85 m from its base on the shoulders to the poll, with the mane along its crest (-Z).
inline void neck(Builder& b) {
    b.material("Coat", kCoat);
    b.cone_between(Vec3(0, -0.1f, 0.02f), Vec3(0, 0.82f, -0.02f), 0.25f, 0.15f, kRound);
    b.ellipsoid(Vec3(0, 0.0f, 0.04f), Vec3(0.25f, 0.22f, 0.28f), kRound, kRings);   // where it meets the chest
    b.ellipsoid(Vec3(0, 0.8f, -0.02f), Vec3(0.15f, 0.12f, 0.16f), kRound, kRings);
    b.material("Mane", kMane);
    for (int i = 0; i < 6; ++i) {
        const float y = 0.08f + 0.13f * static_cast<float>(i);
        const float back = 0.2f - 0.012f * static_cast<float>(i);
        b.place(Vec3(0, y, -back), 0.0f, -12.0f);
        b.box(Vec3(0), Vec3(0.07f, 0.16f, 0.12f));
    }
    b.reset_place();
}

// The head, 0.62 m from the poll to the lips: a skull narrowing to the muzzle, eyes on the sides,
// ears and a forelock on top (-Z), nostrils at the tip, and the bridle.
inline void head(Builder& b) {
    const int coat = b.material("Coat", kCoat);
    b.cone_between(Vec3(0, 0.02f, 0), Vec3(0, 0.5f, 0.02f), 0.15f, 0.1f, kRound);
    b.ellipsoid(Vec3(0, 0.08f, 0.0f), Vec3(0.155f, 0.16f, 0.17f), kRound, kRings);    // cranium
    for (float side : {-1.0f, 1.0f}) b.ellipsoid(Vec3(side * 0.08f, 0.16f, 0.06f), Vec3(0.07f, 0.12f, 0.11f), kRound, kRings);  // cheeks
    b.material("Muzzle", kMuzzle);
    b.ellipsoid(Vec3(0, 0.54f, 0.02f), Vec3(0.11f, 0.1f, 0.12f), kRound, kRings);
    b.material("Eye", kEye);
    for (float side : {-1.0f, 1.0f}) {
        b.ellipsoid(Vec3(side * 0.145f, 0.1f, -0.04f), Vec3(0.025f, 0.035f, 0.03f), 8, 6);
        b.ellipsoid(Vec3(side * 0.05f, 0.6f, -0.02f), Vec3(0.022f, 0.03f, 0.022f), 8, 6);  // nostrils
    }
    b.use(coat);
    for (float side : {-1.0f, 1.0f}) b.cone_between(Vec3(side * 0.08f, -0.02f, -0.1f), Vec3(side * 0.1f, -0.1f, -0.3f), 0.045f, 0.0f, 6);
    b.material("Forelock", kMane);
    b.ellipsoid(Vec3(0, 0.02f, -0.16f), Vec3(0.06f, 0.09f, 0.04f), 8, 6);
    b.material("Bridle", kLeather);
    b.box(Vec3(0, 0.42f, 0.0f), Vec3(0.25f, 0.035f, 0.26f));   // noseband
    b.box(Vec3(0, 0.05f, 0.0f), Vec3(0.33f, 0.035f, 0.36f));   // browband and throat latch
    for (float side : {-1.0f, 1.0f}) b.box(Vec3(side * 0.128f, 0.24f, 0.0f), Vec3(0.02f, 0.38f, 0.035f));  // cheek pieces
}

// A leg of 0.98 m from its pivot to the ground: forearm or gaskin, knee or hock, cannon, fetlock,
// pastern and hoof. The hind leg's hock sits behind the line of the hoof, as a horse's does.
inline void leg(Builder& b, bool hind) {
    b.material("Coat", kCoat);
    const Vec3 top(0, 0.02f, 0);
    const Vec3 joint = hind ? Vec3(0, -0.5f, -0.12f) : Vec3(0, -0.46f, 0.02f);
    const Vec3 fetlock(0, -0.82f, 0.0f), pastern(0, -0.9f, 0.035f);
    b.cone_between(top, joint, hind ? 0.15f : 0.12f, 0.075f, kRound);
    b.ellipsoid(joint, Vec3(0.07f, 0.08f, 0.08f), kRound, kRings);
    b.cone_between(joint, fetlock, 0.06f, 0.05f, kRound);
    b.ellipsoid(fetlock, Vec3(0.06f, 0.06f, 0.065f), kRound, kRings);
    b.cone_between(fetlock, pastern, 0.055f, 0.055f, kRound);
    b.material("Feathering", kMane);  // the hair round the hoof's crown
    b.cone_between(Vec3(0, -0.9f, 0.035f), Vec3(0, -0.92f, 0.04f), 0.075f, 0.075f, kRound);
    b.material("Hoof", kHoof);
    b.cone_between(Vec3(0, -0.92f, 0.04f), Vec3(0, -0.98f, 0.05f), 0.07f, 0.085f, kRound);
}

// The tail from the dock down: the hair widens below the dock and thins to a point.
inline void tail(Builder& b) {
    b.material("Coat", kCoat);
    b.cone_between(Vec3(0, 0.04f, 0), Vec3(0, -0.22f, 0), 0.07f, 0.055f, 8);
    b.material("Hair", kMane);
    b.cone_between(Vec3(0, -0.18f, 0), Vec3(0, -0.45f, 0.0f), 0.07f, 0.12f, 8);
    b.cone_between(Vec3(0, -0.45f, 0), Vec3(0, -0.8f, -0.03f), 0.12f, 0.03f, 8);
    for (float side : {-1.0f, 1.0f}) b.cone_between(Vec3(side * 0.03f, -0.3f, 0), Vec3(side * 0.07f, -0.72f, -0.02f), 0.05f, 0.01f, 6);
}

// The rider, sitting in the saddle of a horse whose root is this model's origin (same frame as the
// body), hands forward at the reins, feet in the stirrups; the head's top stands at 2.55 m.
inline void rider(Builder& b) {
    b.material("Shirt", kShirt);
    const Vec3 hips(0, 1.8f, -0.02f), neck(0, 2.28f, 0.06f);
    b.cone_between(hips, neck, 0.17f, 0.15f, kRound);                                   // torso
    b.ellipsoid(Vec3(0, 2.2f, 0.05f), Vec3(0.2f, 0.12f, 0.13f), kRound, kRings);        // shoulders
    for (float side : {-1.0f, 1.0f}) {
        const Vec3 shoulder(side * 0.2f, 2.2f, 0.06f), elbow(side * 0.24f, 1.98f, 0.22f), hand(side * 0.1f, 1.9f, 0.45f);
        b.cone_between(shoulder, elbow, 0.055f, 0.045f, 8);
        b.cone_between(elbow, hand, 0.045f, 0.04f, 8);
    }
    b.material("Trousers", kTrousers);
    b.ellipsoid(Vec3(0, 1.8f, -0.03f), Vec3(0.18f, 0.1f, 0.15f), kRound, kRings);       // seat
    for (float side : {-1.0f, 1.0f}) {
        const Vec3 hip(side * 0.13f, 1.78f, 0.0f), knee(side * 0.38f, 1.5f, 0.2f), ankle(side * 0.43f, 1.16f, 0.08f);
        b.cone_between(hip, knee, 0.085f, 0.065f, 8);
        b.cone_between(knee, ankle, 0.06f, 0.05f, 8);
    }
    b.material("Skin", kSkin);
    b.cone_between(Vec3(0, 2.26f, 0.06f), Vec3(0, 2.34f, 0.07f), 0.05f, 0.05f, 8);      // neck
    b.ellipsoid(Vec3(0, 2.43f, 0.08f), Vec3(0.1f, 0.12f, 0.11f), kRound, kRings);       // head
    for (float side : {-1.0f, 1.0f}) b.ellipsoid(Vec3(side * 0.1f, 1.89f, 0.47f), Vec3(0.035f, 0.04f, 0.045f), 8, 6);  // hands
    b.material("Boots", kHelmet);
    for (float side : {-1.0f, 1.0f}) {
        b.cone_between(Vec3(side * 0.43f, 1.2f, 0.08f), Vec3(side * 0.43f, 1.08f, 0.09f), 0.055f, 0.055f, 8);
        b.box(Vec3(side * 0.43f, 1.07f, 0.13f), Vec3(0.08f, 0.05f, 0.2f));
    }
    b.material("Helmet", kHelmet);
    b.ellipsoid(Vec3(0, 2.5f, 0.07f), Vec3(0.115f, 0.08f, 0.125f), kRound, kRings);
    b.box(Vec3(0, 2.46f, 0.2f), Vec3(0.18f, 0.02f, 0.07f));                              // peak
    b.material("Reins", kLeather);
    for (float side : {-1.0f, 1.0f}) b.cone_between(Vec3(side * 0.1f, 1.89f, 0.47f), Vec3(side * 0.12f, 1.88f, 1.85f), 0.012f, 0.012f, 4);
}

// Name and drawing of every model above, for the generator's list.
inline std::vector<std::pair<std::string, std::function<void(Builder&)>>> models() {
    return {
        {"Horse_Body", body},
        {"Horse_Neck", neck},
        {"Horse_Head", head},
        {"Horse_Leg_Front", [](Builder& b) { leg(b, false); }},
        {"Horse_Leg_Hind", [](Builder& b) { leg(b, true); }},
        {"Horse_Tail", tail},
        {"Rider", rider},
    };
}

}  // namespace horse_models

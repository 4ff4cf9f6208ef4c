#pragma once
// Random numbers of the systems that are not gameplay (which promotion panel comes up after an
// advert, which level track plays) come from streams of their own, so the engine's seeded
// source belongs to the gameplay alone: with one seed a wheel lands, a checkpoint pays and a
// level lays out the same whether an advert filled, a panel came up or the music is off. Each
// stream is seeded from the engine's seed, so a headless run still repeats exactly.
//
// Main thread only (a stream is made on first use).
namespace engine {
class Engine;
class Random;
}  // namespace engine

namespace game {

enum class RandomStream {
    Adverts,  // promotion panels and anything else the advert code draws
    Music,    // the level track
};

engine::Random& random_stream(engine::Engine& e, RandomStream stream);

}  // namespace game

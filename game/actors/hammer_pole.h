#pragma once
// The swinging hammer and the rising pole. Both run the same phase timer (Delay_Move, scaled game
// time): `Move` is true for the first 3 seconds of every 6 and false for the last 3, so the timer
// stands still while the time scale is 0. Their motion is per rendered frame and ignores the time
// scale: a paused hammer keeps swinging within its phase.
//
// Move_Hammer reads its local pitch as the engine reports it (folded into -90..90, given in
// [0, 360), so never strictly between 90 and 270). First phase: while that pitch is 80 or less it
// turns by -value degrees per frame about its own X axis. Second phase: it turns by +value per
// frame unless the pitch lies in 260..270, which only exactly 270 can meet.
//
// Move_Pole heads for its start height in the first phase and for `end` in the second, closing
// 0.9 % of the remaining gap per frame: `end` is value metres below the start when `down`, else
// above it when `up`, else local height 0.
#include "engine/core/component.h"
#include "engine/scene/registry.h"

namespace game {

class PhasedMover : public engine::Component {
public:
    bool moving_first_phase() const { return Move; }  // transient, for tests

protected:
    bool Move = true;
    void start_phases() { start_routine(Delay_Move()); }

private:
    engine::Routine Delay_Move();
};

class Move_Hammer : public PhasedMover {
public:
    float value = 0.0f;  // degrees per frame
    // Carried over from the pole; the hammer does nothing with them.
    bool down = true;
    bool up = false;

    static void describe(engine::TypeInfo<Move_Hammer>& t) {
        t.field("value", &Move_Hammer::value).field("down", &Move_Hammer::down).field("up", &Move_Hammer::up);
    }

protected:
    void start() override { start_phases(); }
    void update() override;
};

class Move_Pole : public PhasedMover {
public:
    float value = 0.0f;  // metres of travel
    bool down = true;
    bool up = false;

    float start_height() const { return st; }  // transient, for tests
    float end_height() const { return end; }

    static void describe(engine::TypeInfo<Move_Pole>& t) {
        t.field("value", &Move_Pole::value).field("down", &Move_Pole::down).field("up", &Move_Pole::up);
    }

protected:
    void start() override;
    void update() override;

private:
    float st = 0.0f;
    float end = 0.0f;
};

}  // namespace game

// The sound manager that opens every scene, and the level's HUD and panels.
#include "level_emit.h"
#include "level_touch_controls.h"

namespace level_gen {

namespace {

// ---------------------------------------------------------------------------------------------
// Emitting: the level's HUD and panels
// ---------------------------------------------------------------------------------------------

const Rgba kWindow{0.1, 0.12, 0.18, 0.95};
const Rgba kBackdrop{0, 0, 0, 0.55};
const Rgba kGreenButton{0.15, 0.6, 0.25, 1};
const Rgba kBlueButton{0.15, 0.45, 0.85, 1};
const Rgba kGreyButton{0.35, 0.38, 0.45, 1};
const Rgba kOrangeButton{0.9, 0.5, 0.1, 1};

Json controller_call(const std::string& handler) { return sj::call(kControllerObject, "PlayArea." + handler); }

// A strip across the top of its parent, `top` pixels down.
Rect strip(double top, double height) { return {0, 0, 1, 0, 0, top, 0, top + height}; }

// The HUD's speedometer (its dial art is drawn for this scale and sweep).
constexpr double kSpeedoSize = 130;
constexpr double kSpeedoFullKmh = 160;
constexpr double kSpeedoSweepDeg = 240;


// A dialog: a backdrop that shields the HUD, and a window with a title and its buttons.
struct DialogButton {
    std::string name, caption, handler;
    Rgba colour;
    Rect rect;
    bool pulses = false;  // carries Scale_Animation
    bool back = false;    // the panel's way back: the back key clicks it (BackButton)
};

Obj dialog(const std::string& name, const std::string& title, const std::string& subtitle,
           const std::vector<DialogButton>& buttons) {
    Obj can = sj::canvas_object(name, 10, false);
    // The end panels come up after the interstitial and promotion that follow them, not beneath.
    if (name == "LVL_Complete_Can" || name == "LVL_Failed_Can") can.add(Comp("After_Adverts"));
    can.child(sj::panel("Backdrop", Rect::fill(), kBackdrop));
    Obj window = sj::panel("Window", Rect::at(0.5, 0.5, 520, 380), kWindow, sj::kPanelSprite);
    window.child(sj::text("Title", strip(20, 50), title, 36, kGold));
    if (!subtitle.empty()) window.child(sj::text("Subtitle", strip(72, 30), subtitle, 20, kWhite));
    // The failed panel says why the run ended, where the other panels keep their subtitle.
    if (name == "LVL_Failed_Can") {
        const std::string reason = name + "/Window/Reason_TXT";
        window.child(sj::text("Reason_TXT", strip(72, 30), "", 22, kWhite).add(Comp("Fail_Reason").set("Reason_TXT", reason)));
    }
    for (auto& b : buttons) {
        Obj button = sj::button(b.name, b.rect, b.caption, {controller_call(b.handler)}, b.colour);
        if (b.pulses) button.add(Comp("Scale_Animation"));
        if (b.back) button.add(Comp("BackButton"));
        window.child(button);
    }
    can.child(window);
    return can;
}

Rect wide_button(double y) { return Rect::at(0.5, 0, 320, 56, 0, y); }
Rect half_button(double y, double side) { return Rect::at(0.5, 0, 150, 56, side * 85, y); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Emitting: the sound manager (first object of every scene)
// ---------------------------------------------------------------------------------------------

// "SOUND": the Sound_Manager and its sources. The first copy created lives on through every scene
// load; the copies in later scenes destroy themselves. The two music sources follow the
// listener's master volume, so the level's game-over and the end of the level-complete sequence
// (master volume 0) silence them; the one-shots do not, so that the game-over and click sounds
// that play while the master volume is 0 are still heard.
Obj sound_object() {
    struct Source {
        const char* field;
        sj::SourceSettings s;
    };
    const std::vector<Source> sources = {
        {"BG_Sound", {"menu_music", 0.7, true, true, true}},
        {"BT_Sound", {"click", 1.0, false, false, false}},
        {"BT_Sound_2", {"alert", 1.0, false, false, false}},
        {"BT_Buy_Sound", {"buy", 1.0, false, false, false}},
        {"BT_SpinWheel", {"spin", 1.0, false, false, false}},
        {"LVL_Complete", {"level_complete", 1.0, false, false, false}},
        {"GAME_OVER", {"game_over", 1.0, false, false, false}},
        {"Clock", {"clock", 1.0, false, false, false}},
        {"Playarea_BG", {"level_music_1", 0.0, true, false, true}},
        {"Horn_S", {"horn", 1.0, false, false, false}},
        {"POINT_Collect_S", {"point_collect", 1.0, false, false, false}},
    };
    Obj o(kSoundObject);
    Comp manager("Sound_Manager");
    for (auto& src : sources) manager.set(src.field, sj::path({kSoundObject, src.field}));
    manager.set("Playarea_Clip", Json::array({"level_music_1", "level_music_2", "level_music_3"}));
    o.comment("First in every scene, so that its manager is created before any caller looks it up.").add(manager);
    for (auto& src : sources) {
        Obj s(src.field);
        s.add(sj::audio_source(src.s));
        o.child(s);
    }
    return o;
}

Obj hud() {
    Obj h = sj::canvas_object("HUD", 0);
    h.child(sj::image("Top_Bar", strip(0, 60), {0, 0, 0, 0.35}));
    h.child(sj::text("Time_TXT", Rect::at(0.5, 0, 340, 44, 0, 30), "TIME - 00:00", 30, kWhite));

    Obj coins("Coins");
    coins.add(sj::rect_transform(Rect::top_left(16, 8, 320, 80)))
        .add(Comp("DriftCoin_Calculation")
                 .set("TotalCoin_TXT", "HUD/Coins/TotalCoin_TXT")
                 .set("DriftCoin_TXT", "HUD/Coins/DriftCoin_TXT")
                 .set("DriftCoinAnim_Obj", "HUD/Coins/DriftCoinAnim_Obj"));
    coins.child(sj::text("TotalCoin_TXT", Rect::top_left(0, 0, 300, 40), "COIN : 0", 24, kGold, "middle_left"));
    coins.child(sj::text("DriftCoin_TXT", Rect::top_left(0, 62, 200, 30), "DRIFT  +0", 20, kWhite, "middle_left"));
    Obj anim = sj::image("DriftCoinAnim_Obj", Rect::top_left(150, 62, 30, 30), kWhite, "coin");
    anim.active(false);
    coins.child(anim);
    h.child(coins);

    Obj target = sj::text("Target_Text", Rect::top_left(16, 104, 260, 30), "Target - 0/0", 20, kWhite, "middle_left");
    target.add(Comp("Text_Label"));
    h.child(target);

    Obj wheel = sj::image("Steering_Wheel", Rect::bottom_left(24, 24, 120, 120), kWhite, "steering_wheel");
    wheel.add(Comp("Steering_Rotate"));
    h.child(wheel);

    // The speedometer: the dial and a needle that Speedometer turns (the dial's scale is drawn for
    // these angles by tools/gen_ui_art.cpp), and the speed in figures. Above the steering display,
    // clear of the on-screen controls along the bottom and the minimap and pedals on the right.
    Obj speedo("Speedometer");
    speedo.add(sj::rect_transform(Rect::bottom_left(20, 160, kSpeedoSize, kSpeedoSize)))
        .add(Comp("Speedometer")
                 .set("Speed_TXT", "HUD/Speedometer/Speed_TXT")
                 .set("Needle", "HUD/Speedometer/Needle")
                 .set("full_scale_kmh", kSpeedoFullKmh)
                 .set("needle_zero_deg", kSpeedoSweepDeg / 2)
                 .set("needle_full_deg", -kSpeedoSweepDeg / 2));
    speedo.child(sj::image("Dial", Rect::fill(), kWhite, "speedo_dial"));
    speedo.child(sj::image("Needle", Rect::fill(), kWhite, "speedo_needle"));
    speedo.child(sj::text("Speed_TXT", Rect{0, 1, 1, 1, 0, -50, 0, -24}, "0", 24, kWhite));
    speedo.child(sj::text("Unit", Rect{0, 1, 1, 1, 0, -27, 0, -10}, "km/h", 13, kWhite));
    h.child(speedo);
    h.child(level_touch::touch_controls("HUD"));

    // The back key pauses a running level (BackButton); each panel's own way back lies above it.
    Obj pause = sj::button("BT_Pause", Rect::top_right(16, 8, 64, 64), "", {controller_call("BT_Pause")}, kGreyButton, 28);
    pause.child(sj::image("Icon", Rect::at(0.5, 0.5, 40, 40), kWhite, "pause"));
    h.child(pause.add(Comp("BackButton")));
    return h;
}


std::vector<Obj> panels() {
    return {
        dialog("LVL_Complete_Can", "LEVEL COMPLETE", "CASH : 0",
               {{"BT_Next", "NEXT", "BT_Next", kGreenButton, wide_button(130)},
                {"DoubleCash_BT", "DOUBLE CASH", "BT_DoubleCash", kOrangeButton, wide_button(200), true},
                {"BT_Restart", "RESTART", "BT_Restart", kBlueButton, half_button(290, -1)},
                {"BT_Home", "HOME", "BT_Home", kGreyButton, half_button(290, 1), false, true}}),
        dialog("LVL_Failed_Can", "LEVEL FAILED", "",
               {{"WatchVideo_BT", "CONTINUE (VIDEO)", "Watch_Video_Continue_Car", kOrangeButton, wide_button(150), true},
                {"BT_Restart", "RESTART", "BT_Restart", kBlueButton, half_button(270, -1)},
                {"BT_Home", "HOME", "BT_Home", kGreyButton, half_button(270, 1), false, true}}),
        dialog("Pause_Can", "PAUSED", "",
               {{"BT_Resume", "RESUME", "BT_Resume", kGreenButton, wide_button(150), false, true},
                {"BT_Restart", "RESTART", "BT_Restart", kBlueButton, half_button(270, -1)},
                {"BT_Home", "HOME", "BT_Home", kGreyButton, half_button(270, 1)}}),
        dialog("RateUS_Can", "ENJOYING HAULER?", "Tell us in the store",
               {{"BT_RateUS_YES", "RATE NOW", "BT_RateUS_YES", kGreenButton, wide_button(150)},
                {"BT_RateUS_Later", "LATER", "BT_RateUS_Later", kBlueButton, half_button(260, -1), false, true},
                {"BT_RateUS_Never", "NEVER", "BT_RateUS_Never", kGreyButton, half_button(260, 1)}}),
    };
}

}  // namespace level_gen

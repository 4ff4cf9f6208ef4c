/*
 * Drives the menu by reacting to buttons: a handler plays its sound, then switches panels or
 * writes a preference. start() prepares the store first and then derives the sound, lock and page
 * state from it, so the seeding has to stay ahead of everything that reads. The way to a level
 * runs from the home panel through truck selection to level selection, where a level number is
 * stored and the loading scene opened. No choice is kept in the component itself; handlers read
 * the store afresh each time.
 */
#include "game/menu/splash.h"

#include <array>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "engine/app/app_services.h"
#include "engine/audio/audio_system.h"
#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "game/audio/sound_manager.h"
#include "game/ads/ad_requests.h"
#include "game/menu/menu_support.h"
#include "game/progress/keys.h"
#include "game/scene_names.h"

namespace game {

using namespace menu;

namespace {

// First-run values of the menu.
constexpr int32_t kFirstLevel = 1;
// A count of open levels, not a level number: 1 opens only the first button.
constexpr int32_t kFirstUnlockedLevels = 1;
// On a menu start, start() replaces this with kStartControl straight after seeding, so it matters
// only when the seeding runs without the menu.
constexpr int32_t kFirstRunControl = 3;
constexpr int32_t kFirstGold = 1000;

// Written on every menu start.
constexpr int32_t kStartControl = 1;
constexpr float kListenerVolume = 1.0f;

// Values of MODE_TYPE. The mode buttons only store one of them; loading waits for a level or play
// button.
constexpr int32_t kModeEndless = 1;
constexpr int32_t kModeLevel = 2;

// Compared with the stored level number: 10 still opens the first page, 11 the second.
constexpr int32_t kLastLevelOfFirstPage = 10;
constexpr int kLevelHandlerCount = 10;  // BT_Level_1 .. BT_Level_10

// The rate prompt is offered from this many unlocked levels on, until accepted or refused this often.
constexpr int32_t kRatePromptFromUnlocked = 3;
// Compared with the running count in RATE_NO_CLIK, which is kept in the store and so adds up over
// several runs.
constexpr int32_t kRateRefusalsToStop = 4;

constexpr float kBannerDelaySeconds = 1.0f;
constexpr std::string_view kLoadingScene = scenes::kLoading;

// Levels that need a truck the player may not own yet; the level's next button applies the same.
struct VehicleRule {
    int level;
    int truck;
};
// Level 6 asks for truck 2 and level 11 for truck 3. The level is matched exactly, so level 7
// passes with no truck check.
constexpr std::array<VehicleRule, 2> kVehicleRules{{{6, 2}, {11, 3}}};

// The sequence runs from 0 to 9 and I + 1 turns it into BT_Level_1 to BT_Level_10. The expansion
// is needed because each handler is its own instance of BT_Level, with the level fixed at compile
// time.
template <int... I>
void register_level_handlers(engine::TypeInfo<Splash>& t, std::integer_sequence<int, I...>) {
    (t.handler(fmt::format("BT_Level_{}", I + 1), &Splash::BT_Level<I + 1>), ...);
}

engine::Pref_Store& prefs(const engine::Component& c) { return c.engine().prefs(); }

// An empty reference is skipped, so a handler still switches its other panels when one is not set.
void set_canvas(const engine::ComponentRef<engine::Canvas>& ref, bool shown) {
    if (auto* canvas = ref.get()) canvas->set_enabled(shown);
}

// Takes the parents into account: an object switched on under a hidden parent counts as inactive,
// and so does an empty reference.
bool active(const engine::ObjectRef& ref) {
    auto* o = ref.get();
    return o && o->active_in_hierarchy();
}

}  // namespace

void Splash::describe(engine::TypeInfo<Splash>& t) {
    t.field("LevelSelect_Can", &Splash::LevelSelect_Can)
        .field("Splash_Can", &Splash::Splash_Can)
        .field("CarSelect_Can", &Splash::CarSelect_Can)
        .field("NotEnough_Can", &Splash::NotEnough_Can)
        .field("Home_Anim", &Splash::Home_Anim)
        .field("Exit_Obj_Can", &Splash::Exit_Obj_Can)
        .field("Splash_Obj", &Splash::Splash_Obj)
        .field("RateDialog_Obj", &Splash::RateDialog_Obj)
        .field("NeedVehicle_Can", &Splash::NeedVehicle_Can)
        .field("LvlPannel1", &Splash::LvlPannel1)
        .field("LvlPannel2", &Splash::LvlPannel2)
        .field("LVL_BTN", &Splash::LVL_BTN)
        .field("Lock_Obj", &Splash::Lock_Obj);
    t.handler("BT_Play_Click", &Splash::BT_Play_Click)
        .handler("BT_CarSelect_Back", &Splash::BT_CarSelect_Back)
        .handler("BT_CarSelect_NEXT", &Splash::BT_CarSelect_NEXT)
        .handler("BT_LVLSelect_Back", &Splash::BT_LVLSelect_Back)
        .handler("BT_Quit", &Splash::BT_Quit)
        .handler("BT_Quit_YES", &Splash::BT_Quit_YES)
        .handler("BT_Quit_NO", &Splash::BT_Quit_NO)
        .handler("BT_NotEnough_Open", &Splash::BT_NotEnough_Open)
        .handler("BT_NotEnough_Close", &Splash::BT_NotEnough_Close)
        .handler("Mode_Endless", &Splash::Mode_Endless)
        .handler("Mode_Level", &Splash::Mode_Level)
        .handler("BT_Play", &Splash::BT_Play)
        .handler("BT_Set_LVL_Number", &Splash::BT_Set_LVL_Number)
        .handler("Sound_BT", &Splash::Sound_BT)
        .handler("Music_BT", &Splash::Music_BT)
        .handler("BT_Sound", &Splash::BT_Sound)
        .handler("BT_RateUS", &Splash::BT_RateUS)
        .handler("BT_MoreGame", &Splash::BT_MoreGame)
        .handler("BT_Share", &Splash::BT_Share)
        .handler("Rate_Popup_Open", &Splash::Rate_Popup_Open)
        .handler("Rate_YES", &Splash::Rate_YES)
        .handler("Rate_NO", &Splash::Rate_NO)
        .handler("Call_ADS_FullScreen", &Splash::Call_ADS_FullScreen);
    register_level_handlers(t, std::make_integer_sequence<int, kLevelHandlerCount>{});
}

// ---- first run ----

void Splash::seed_first_run(engine::Pref_Store& p) {
    // Any value other than 0 counts as seeded, so the player's progress and gold are not
    // overwritten on later starts.
    if (keys::get(p, keys::DEFAULT_VALUES1) != 0) return;
    keys::set(p, keys::LVL_NO, kFirstLevel);
    keys::set(p, keys::LVL_COMPLETED, kFirstUnlockedLevels);
    keys::set(p, keys::CONTROL_NO, kFirstRunControl);
    keys::set(p, keys::CURRENT_GOLD, kFirstGold);
    // Written after the values it vouches for, so the guard is not set ahead of them.
    keys::set(p, keys::DEFAULT_VALUES1, keys::first_run_done);
}

void Splash::start() {
    auto& p = prefs(*this);
    // Has to run before the locks and the page are worked out. On a fresh store they would
    // otherwise read the level keys before these have their first values.
    seed_first_run(p);
    // The control type chosen in the shop lasts only until the menu opens again.
    keys::set(p, keys::CONTROL_NO, kStartControl);
    engine().audio().set_master_volume(kListenerVolume);
    engine().app().set_screen_sleep(engine::AppServices::kNeverSleep);

    CheckSound_Music();
    // Unlike MUSIC, which is kept, these two go back to 0 each time the menu starts, so a change
    // to them lasts only until then.
    keys::set(p, keys::SOUND, 0);
    keys::set(p, keys::CAR_SOUND, 0);

    apply_level_locks();
    show_level_page();
    start_routine(DelayBanner());
}

void Splash::apply_level_locks() {
    // Widened to a signed type so that the comparison below stays signed: a negative stored count
    // locks every button instead of turning into a huge one.
    const auto unlocked = static_cast<int64_t>(keys::get(prefs(*this), keys::LVL_COMPLETED));
    for (size_t i = 0; i < LVL_BTN.size(); ++i) {
        // With 3 levels unlocked, indices 0 to 2 (levels 1 to 3) are open and index 3 is the first
        // locked one.
        const bool open = static_cast<int64_t>(i) < unlocked;
        if (auto* button = LVL_BTN[i].get()) button->interactable = open;
        if (i >= Lock_Obj.size()) {
            engine::log_line(fmt::format("Splash: level button {} has no lock overlay in Lock_Obj ({} given); lock skipped",
                                         i + 1, Lock_Obj.size()));
            // The button's own state is already set, and going on lets the remaining buttons get
            // theirs too.
            continue;
        }
        set_active(Lock_Obj[i], !open);
    }
}

// Picks the page from the level last stored, so the player returns to the page that holds it.
void Splash::show_level_page() {
    const bool first_page = keys::get(prefs(*this), keys::LVL_NO) <= kLastLevelOfFirstPage;
    set_active(LvlPannel1, first_page);
    set_active(LvlPannel2, !first_page);
}

engine::Routine Splash::DelayBanner() {
    co_await engine::wait_seconds(kBannerDelaySeconds);
    request_advert(engine(), AdRequest::Banner);
}

void Splash::CheckSound_Music() {
    // MUSIC is an off switch: 0 means the music plays, anything else that it is stopped. Music_BT
    // writes it in the same sense.
    if (keys::get(prefs(*this), keys::MUSIC) != 0)
        play_menu_sound(engine(), &Sound_Manager::BG_Stop);
    else
        play_menu_sound(engine(), &Sound_Manager::BG_Play);
}

// ---- every frame ----

void Splash::update() {
    // The check on the exit dialog keeps a second press of Back from sounding the alert and
    // opening it again.
    if (engine().input().key_pressed(engine::Key::Back) && active(Splash_Obj) && !active(Exit_Obj_Can)) BT_Quit();
}

// ---- navigation ----

void Splash::BT_Play_Click() {
    // Leads to truck selection and loads nothing; BT_Play is what opens the loading scene.
    BT_Sound();
    set_canvas(Splash_Can, false);
    set_canvas(CarSelect_Can, true);
    set_canvas(LevelSelect_Can, false);
}

void Splash::BT_CarSelect_Back() {
    BT_Sound();
    set_canvas(Splash_Can, true);
    set_canvas(CarSelect_Can, false);
    set_canvas(LevelSelect_Can, false);
    if (auto* anim = Home_Anim.get()) anim->play();
}

void Splash::BT_CarSelect_NEXT() {
    BT_Sound();
    // The home canvas is not touched here, as BT_Play_Click has hidden it on the way to this
    // panel.
    set_canvas(LevelSelect_Can, true);
    set_canvas(CarSelect_Can, false);
}

void Splash::BT_LVLSelect_Back() {
    BT_Sound();
    set_canvas(LevelSelect_Can, false);
    set_canvas(CarSelect_Can, true);
}

void Splash::BT_Quit() {
    BT_Alert_Sound();
    set_active(Exit_Obj_Can, true);
}

void Splash::BT_Quit_YES() {
    BT_Sound();
    engine().app().quit();
}

void Splash::BT_Quit_NO() {
    BT_Sound();
    set_active(Exit_Obj_Can, false);
}

void Splash::BT_NotEnough_Open() {
    BT_Alert_Sound();
    set_canvas(NotEnough_Can, true);
}

void Splash::BT_NotEnough_Close() {
    BT_Sound();
    set_canvas(NotEnough_Can, false);
}

// ---- mode and level ----

void Splash::Mode_Endless() {
    BT_Sound();
    keys::set(prefs(*this), keys::MODE_TYPE, kModeEndless);
}

void Splash::Mode_Level() {
    BT_Sound();
    keys::set(prefs(*this), keys::MODE_TYPE, kModeLevel);
}

void Splash::BT_Play() {
    BT_Sound();
    // Uses whatever level and mode are in the store, so callers that choose a level must store it
    // first.
    engine().load_scene(std::string(kLoadingScene));
}

void Splash::store_level(int level) { keys::set(prefs(*this), keys::LVL_NO, level); }

void Splash::BT_Set_LVL_Number(int Val) {
    for (const auto& rule : kVehicleRules) {
        if (rule.level != Val) continue;
        // A purchase key of 0 means the truck is not owned. The call then ends with the dialog
        // open, the earlier level choice kept and no scene loaded.
        if (prefs(*this).get_int(keys::truck_buy_key(rule.truck)) == 0) {
            set_active(NeedVehicle_Can, true);
            return;
        }
    }
    store_level(Val);
    BT_Play();
}

// ---- sound, rating, adverts ----

void Splash::Sound_BT() { BT_Sound(); }

void Splash::Music_BT() {
    BT_Sound();
    auto& p = prefs(*this);
    // Switches both the stored flag and the playing music, so the next menu start finds the two in
    // agreement.
    if (keys::get(p, keys::MUSIC) != 0) {
        keys::set(p, keys::MUSIC, 0);
        play_menu_sound(engine(), &Sound_Manager::BG_Play);
    } else {
        keys::set(p, keys::MUSIC, 1);
        play_menu_sound(engine(), &Sound_Manager::BG_Stop);
    }
}

void Splash::BT_Sound() { click_sound(engine()); }
void Splash::BT_Alert_Sound() { alert_sound(engine()); }

// Opening the store page, the more-games page and the share sheet is the sharing links' work.
void Splash::BT_RateUS() { BT_Sound(); }
void Splash::BT_MoreGame() { BT_Sound(); }
void Splash::BT_Share() { BT_Sound(); }

void Splash::Rate_Popup_Open() {
    auto& p = prefs(*this);
    // Needs both an unanswered prompt and enough progress: with 2 levels unlocked nothing opens,
    // with 3 it does.
    if (keys::get(p, keys::RatE_CLICKKKK) == 0 && keys::get(p, keys::LVL_COMPLETED) >= kRatePromptFromUnlocked)
        set_active(RateDialog_Obj, true);
}

// The flag means that the player is not to be asked again, not that a rating was given; Rate_NO
// ends up setting the same one.
void Splash::Rate_YES() { keys::set(prefs(*this), keys::RatE_CLICKKKK, 1); }

void Splash::Rate_NO() {
    auto& p = prefs(*this);
    // Once the prompt is settled, further refusals are not counted.
    if (keys::get(p, keys::RatE_CLICKKKK) != 0) return;
    // Counts first and compares the result, so the refusal that brings the count to 4 is the one
    // that ends the prompts.
    if (keys::add(p, keys::RATE_NO_CLIK, 1) >= kRateRefusalsToStop) keys::set(p, keys::RatE_CLICKKKK, 1);
}

void Splash::Call_ADS_FullScreen() { request_advert(engine(), AdRequest::Banner); }

}  // namespace game

/*
 * Decides a spin's outcome at the press and then plays it out. TurnWheel draws the sector, spends
 * the spin and sets _isStarted; update turns the disc from _startAngle to _finalAngle and, when
 * the time is up, hands out the award. From there two routines run side by side, one counting the
 * shown number to the prize, the other paying it and asking for an advert. The drawn prize stands
 * in unsettled_ from the press until the payment, which is how on_destroy knows what is still
 * owed.
 */
#include "game/menu/fortune_wheel_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/image.h"
#include "game/audio/sound_manager.h"
#include "game/ads/ad_requests.h"
#include "game/menu/menu_support.h"
#include "game/progress/keys.h"

namespace game {

using namespace menu;

namespace {

// Sector angles in drawing order; each is drawn with probability 1/12.
constexpr std::array<float, 12> kSectorAngles{30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330, 360};
constexpr float kWholeTurns = 1800.0f;  // five turns before the sector

// stop_angle is what remains of a negative final angle after whole turns are removed, hence 0 or
// negative.
struct Prize {
    int32_t stop_angle;
    int32_t coins;
};
// Keys are the sector angles negated, with 360 falling on 0. A sector added to kSectorAngles needs
// its row here, or it pays kPrizeOffTable.
constexpr std::array<Prize, 12> kPrizes{{
    {0, 1000}, {-30, 100}, {-60, 300}, {-90, 700}, {-120, 100}, {-150, 200},
    {-180, 900}, {-210, 100}, {-240, 300}, {-270, 500}, {-300, 100}, {-330, 200},
}};
constexpr int32_t kPrizeOffTable = 300;

constexpr float kSpinSeconds = 4.0f;  // scaled seconds from the press to the stop
constexpr float kCounterSeconds = 0.5f;
// Longer than kCounterSeconds, so the counter normally reaches the prize before the payment, and
// shorter than kSpinSeconds, so a new spin cannot normally end and replace CurrentCoinsAmount
// first.
constexpr float kPayDelaySeconds = 1.0f;
constexpr float kAdvertDelaySeconds = 0.2f;

// Pending reward kind for the ad facade: one free spin (the sound manager pays it).
constexpr int32_t kRewardKindFreeSpin = 1;

constexpr engine::Vec4 kTurnButtonShown{255.0f, 255.0f, 255.0f, 1.0f};
constexpr engine::Vec4 kTurnButtonDimmed{255.0f, 255.0f, 255.0f, 0.5f};

}  // namespace

float wheel_ease(float elapsed) {
    const float u = elapsed * (1.0f / kSpinSeconds);
    // One second in, u is 0.25 and the ease about 0.10; at two seconds it is exactly 0.5. Past u =
    // 1 the polynomial climbs above 1, which the clamp cuts off.
    const float e = u * u * u * (u * (6.0f * u - 15.0f) + 10.0f);
    return engine::clamp01(e);
}

int32_t wheel_prize(int32_t stop_angle) {
    // Matches exact whole degrees only: -90 gives 700, while -91 falls through to the fallback.
    for (const auto& p : kPrizes)
        if (p.stop_angle == stop_angle) return p.coins;
    return kPrizeOffTable;
}

void FortuneWheelManager::describe(engine::TypeInfo<FortuneWheelManager>& t) {
    t.field("TurnButton", &FortuneWheelManager::TurnButton)
        .field("Circle", &FortuneWheelManager::Circle)
        .field("CoinsDeltaText", &FortuneWheelManager::CoinsDeltaText)
        .field("CurrentCoinsText", &FortuneWheelManager::CurrentCoinsText)
        .field("CurrentCoinsAmount", &FortuneWheelManager::CurrentCoinsAmount)
        .field("PreviousCoinsAmount", &FortuneWheelManager::PreviousCoinsAmount)
        .field("Caption_TXT", &FortuneWheelManager::Caption_TXT)
        .field("Before_Caption", &FortuneWheelManager::Before_Caption)
        .field("After_Caption", &FortuneWheelManager::After_Caption)
        .field("WatchVideo_BT", &FortuneWheelManager::WatchVideo_BT);
    t.handler("TurnWheel", &FortuneWheelManager::TurnWheel)
        .handler("WatchVideo_FreeSpin", &FortuneWheelManager::WatchVideo_FreeSpin);
}

void FortuneWheelManager::on_create() {
    // The first spin's counter therefore starts from the amount on show, not from the field's
    // default of 0.
    PreviousCoinsAmount = CurrentCoinsAmount;
    write_label_ref(CurrentCoinsText, "{}", CurrentCoinsAmount);
    if (auto* caption = Caption_TXT.get()) caption->set_text(Before_Caption);
}

void FortuneWheelManager::TurnWheel() {
    auto& p = engine().prefs();
    if (keys::get(p, keys::TOTAL_SPIN) < 1) return;
    _currentLerpRotationTime = 0.0f;
    play_menu_sound(engine(), &Sound_Manager::BT_Spin_CLICK_Sound);
    _sectorsAngles = kSectorAngles;
    const int32_t r = engine().random().range_int(0, static_cast<int32_t>(_sectorsAngles.size()));
    // Returning here leaves _isStarted false and the stored spin unspent.
    if (r < 0 || static_cast<size_t>(r) >= _sectorsAngles.size()) {
        engine::log_line(fmt::format("FortuneWheelManager: drawn sector {} is not on the wheel; spin skipped", r));
        return;
    }
    // Sector 90 gives -(90 + 1800) = -1890. The target is absolute, so the distance turned also
    // depends on where the disc stands: from -90 it is 1800 degrees, from -330 it is 1560.
    _finalAngle = -(_sectorsAngles[static_cast<size_t>(r)] + kWholeTurns);
    _isStarted = true;
    PreviousCoinsAmount = CurrentCoinsAmount;
    // Spent before the result is known: leaving mid-spin does not give it back, but the prize
    // drawn for it is paid then (on_destroy).
    keys::add(p, keys::TOTAL_SPIN, -1);
    // For -1890 the remainder is -90, so 700 is noted as owed. update() takes the same remainder
    // at the stop, which keeps this amount equal to the one paid later.
    unsettled_ += wheel_prize(static_cast<int32_t>(std::trunc(std::fmod(_finalAngle, 360.0f))));
}

void FortuneWheelManager::on_destroy() {
    if (unsettled_ <= 0) return;
    // The sum is kept in 64 bits and capped here, because the stored coin change is a 32-bit
    // number.
    const auto coins = static_cast<int32_t>(std::min<int64_t>(unsettled_, INT32_MAX));
    unsettled_ = 0;
    keys::add(engine().prefs(), keys::TOTAL_DRIFT_COIN, coins);
    engine::log_line(fmt::format("FortuneWheelManager: the menu ended before the prize was paid; paid {} now", coins));
}

void FortuneWheelManager::update() {
    auto& p = engine().prefs();
    // The video button works only when the cool-down in ENABLE_TIME has run out.
    if (auto* video = WatchVideo_BT.get()) video->interactable = keys::get(p, keys::ENABLE_TIME) < 1;

    // Locking while a spin runs keeps a second press from resetting the clock and target of the
    // first.
    const bool locked = _isStarted || keys::get(p, keys::TOTAL_SPIN) <= 0;
    if (auto* turn = TurnButton.get()) {
        turn->interactable = !locked;
        if (auto* image = turn->object().get_component<engine::Image>())
            image->color = locked ? kTurnButtonDimmed : kTurnButtonShown;
    }
    if (!_isStarted) return;

    _currentLerpRotationTime += engine().time().delta;
    if (_currentLerpRotationTime > kSpinSeconds) {
        _currentLerpRotationTime = kSpinSeconds;
        _isStarted = false;
        // Must precede the award, which reads _startAngle. Dropping whole turns keeps the pose,
        // since -1890 and -90 look the same, and gives the next spin its starting point.
        _startAngle = std::fmod(_finalAngle, 360.0f);
        GiveAwardByAngle();
        start_routine(HideCoinsDelta());
    }
    // Also in the frame that ends the spin: there the ease is 1 and the disc stands on the target.
    const float angle = _startAngle + (_finalAngle - _startAngle) * wheel_ease(_currentLerpRotationTime);
    if (auto* disc = Circle.get()) disc->transform().set_euler_angles(engine::Vec3(0.0f, 0.0f, angle));
}

void FortuneWheelManager::GiveAwardByAngle() {
    RewardCoins(wheel_prize(static_cast<int32_t>(std::trunc(_startAngle))));
}

void FortuneWheelManager::RewardCoins(int awardCoins) {
    // Set before the counter routine starts, since that routine reads it as its target.
    // PreviousCoinsAmount still holds the value from the press.
    CurrentCoinsAmount = awardCoins;
    if (auto* caption = Caption_TXT.get()) caption->set_text(After_Caption);
    if (auto* delta = CoinsDeltaText.get()) {
        write_label(*delta, "+{}", awardCoins);
        delta->object().set_active(true);
    }
    start_routine(UpdateCoinsAmount());
}

engine::Routine FortuneWheelManager::UpdateCoinsAmount() {
    float elapsed = 0.0f;
    // Shows the old amount first and may count down: from 1000 to 300, it reads 650 after a
    // quarter of a second.
    do {
        const float t = engine::clamp01(elapsed / kCounterSeconds);
        const float from = static_cast<float>(PreviousCoinsAmount);
        const float shown = from + (static_cast<float>(CurrentCoinsAmount) - from) * t;
        write_label_ref(CurrentCoinsText, "{}", static_cast<int64_t>(std::floor(shown)));
        elapsed += engine().time().delta;
        co_await engine::end_of_frame();
    } while (elapsed < kCounterSeconds);
    buy_sound(engine());
    PreviousCoinsAmount = CurrentCoinsAmount;
    // The loop can end before t reaches 1, so the exact prize is written once more.
    write_label_ref(CurrentCoinsText, "{}", CurrentCoinsAmount);
}

engine::Routine FortuneWheelManager::HideCoinsDelta() {
    co_await engine::wait_seconds(kPayDelaySeconds);
    if (auto* delta = CoinsDeltaText.get()) delta->object().set_active(false);
    // The prize of the spin that ended: CurrentCoinsAmount changes only when a spin ends.
    keys::add(engine().prefs(), keys::TOTAL_DRIFT_COIN, CurrentCoinsAmount);
    // Only this spin's prize is taken off; one drawn since by a newer spin stays owed.
    unsettled_ = std::max<int64_t>(0, unsettled_ - CurrentCoinsAmount);
    co_await engine::wait_seconds(kAdvertDelaySeconds);
    request_advert(engine(), AdRequest::Interstitial);
}

void FortuneWheelManager::WatchVideo_FreeSpin() {
    // The reward kind is stored before the request, so it is already in place whenever the video
    // finishes.
    keys::set(engine().prefs(), keys::RWD_VIDEO_CALL, kRewardKindFreeSpin);
    request_advert(engine(), AdRequest::RewardedVideo);
}

}  // namespace game

#pragma once
// FortuneWheelManager: the fortune wheel panel. A spin costs one stored spin ("TOTAL_SPIN"),
// turns the wheel disc five whole turns plus a sector drawn in advance, eases it to a stop over
// four seconds of scaled game time, shows the sector's prize, counts the prize counter up to it
// in half a second and pays it into "TOTAL_DRIFT_COIN" one second after the stop. A spin that
// the menu's end cuts short (mid-spin or before the payment) is paid when the panel goes.
//
// Angles are degrees about the disc's z axis, negative in the direction of the spin.
#include <array>
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace game {

// The wheel's easing at `elapsed` seconds into a spin: 0 at the start, 1 from four seconds on,
// fastest at two seconds (smootherstep of elapsed / 4).
float wheel_ease(float elapsed);
// The prize in drift coins for a whole-degree stop angle (0 or negative; 300 for an angle that
// is no sector's).
int32_t wheel_prize(int32_t stop_angle);

class FortuneWheelManager : public engine::Component {
public:
    engine::ComponentRef<engine::Button> TurnButton;  // its object carries the image that dims
    engine::ObjectRef Circle;                         // the wheel disc
    engine::ComponentRef<engine::Text> CoinsDeltaText;
    engine::ComponentRef<engine::Text> CurrentCoinsText;
    int32_t CurrentCoinsAmount = 1000;  // the last prize won
    // The counter's caption: before the first spin of this visit the counter shows the created
    // amount, which is no prize won yet, so the caption names it as the wheel's top prize.
    engine::ComponentRef<engine::Text> Caption_TXT;
    std::string Before_Caption = "TOP PRIZE";
    std::string After_Caption = "LAST PRIZE";
    int32_t PreviousCoinsAmount = 0;    // where the prize counter counts up from
    engine::ComponentRef<engine::Button> WatchVideo_BT;

    void TurnWheel();
    void WatchVideo_FreeSpin();

    bool spinning() const { return _isStarted; }
    float final_angle() const { return _finalAngle; }
    float start_angle() const { return _startAngle; }

    static void describe(engine::TypeInfo<FortuneWheelManager>& t);

protected:
    void on_create() override;
    void update() override;
    void on_destroy() override;

private:
    static constexpr size_t kSectors = 12;

    bool _isStarted = false;
    std::array<float, kSectors> _sectorsAngles{};
    float _finalAngle = 0.0f;
    float _startAngle = 0.0f;
    float _currentLerpRotationTime = 0.0f;
    // Prizes of spins that have started and are not paid yet (known from the draw). Leaving the
    // menu before the payment step pays them, so a spin once spent is never lost.
    int64_t unsettled_ = 0;

    void GiveAwardByAngle();
    void RewardCoins(int awardCoins);
    engine::Routine HideCoinsDelta();
    engine::Routine UpdateCoinsAmount();
};

}  // namespace game

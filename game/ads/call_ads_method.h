#pragma once
// Call_ADS_Method: advert requests for the buttons of the game's screens. Its first run asks for
// a banner. Each handler acts only while the facade lives; the coin video stores its reward kind
// (500 coins) even without one, so a later finished video still pays it.
#include "engine/core/component.h"
#include "engine/scene/registry.h"

namespace game {

class Call_ADS_Method : public engine::Component {
public:
    void ADS_BannerAD_Show_Bottom();
    void ADS_BannerAD_Hide();
    void ADS_Admob_Int_Show();
    void ADS_Admob_Reward_Show();
    void ADS_Chartboost_Int_Show();  // the whole interstitial chain, AdMob first

    static void describe(engine::TypeInfo<Call_ADS_Method>& t);

protected:
    void start() override;
};

}  // namespace game

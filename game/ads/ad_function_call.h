#pragma once
// AD_Function_Call: the advert test panel. Four buttons drive the facade directly (the rewarded
// one stores no reward kind, so it pays whatever is pending) and RWD_TXT shows how many rewarded
// videos have finished ("REWARD_VALUE").
#include "engine/core/component.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/registry.h"
#include "engine/ui/text.h"

namespace game {

class AD_Function_Call : public engine::Component {
public:
    engine::ComponentRef<engine::Text> RWD_TXT;

    void Show_Banner();
    void Hide_Banner();
    void Show_INS();
    void Show_RWD();

    static void describe(engine::TypeInfo<AD_Function_Call>& t);

protected:
    void update() override;

private:
    std::string counter_;  // reused every frame, so an unchanged counter allocates nothing
};

}  // namespace game

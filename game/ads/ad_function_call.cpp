/*
 * Forwards four button handlers to AIO_Ads_Manager and rewrites a label with a stored counter on
 * each update. The instance is looked up on every press, so a press does nothing while none
 * exists.
 */
#include "game/ads/ad_function_call.h"

#include <fmt/format.h>

#include "engine/runtime/engine.h"
#include "engine/prefs/pref_store.h"
#include "game/ads/aio_ads_manager.h"
#include "game/progress/keys.h"

namespace game {

void AD_Function_Call::describe(engine::TypeInfo<AD_Function_Call>& t) {
    t.field("RWD_TXT", &AD_Function_Call::RWD_TXT)
        .handler("Show_Banner", &AD_Function_Call::Show_Banner)
        .handler("Hide_Banner", &AD_Function_Call::Hide_Banner)
        .handler("Show_INS", &AD_Function_Call::Show_INS)
        .handler("Show_RWD", &AD_Function_Call::Show_RWD);
}

void AD_Function_Call::Show_Banner() {
    if (auto* f = AIO_Ads_Manager::instance(engine())) f->AIO_Show_Banner();
}

void AD_Function_Call::Hide_Banner() {
    if (auto* f = AIO_Ads_Manager::instance(engine())) f->AIO_Hide_Banner();
}

void AD_Function_Call::Show_INS() {
    if (auto* f = AIO_Ads_Manager::instance(engine())) f->AIO_Show_INS();
}

void AD_Function_Call::Show_RWD() {
    if (auto* f = AIO_Ads_Manager::instance(engine())) f->AIO_Show_RWD();
}

void AD_Function_Call::update() {
    auto* label = RWD_TXT.get();
    // Without a label the stored counter is not even read.
    if (!label) return;
    // clear() empties the text but in practice keeps its buffer, and format_to then appends. A
    // stored value of 3 gives "REWARD = 3".
    counter_.clear();
    fmt::format_to(std::back_inserter(counter_), "REWARD = {}", keys::get(engine().prefs(), keys::REWARD_VALUE));
    label->set_text(counter_);
}

}  // namespace game

/*
 * Builds store addresses and either opens them or sends them as shared text. The three button
 * handlers read the app's settings afresh on each press. Rating and more-games pass a built page
 * address straight to the URL opener, while sharing puts the details page into a send intent,
 * filled step by step over the Android bridge and started on the current activity.
 */
#include "game/ads/share_app_rate_more_game.h"

#include <fmt/format.h>

#include "engine/app/app_services.h"
#include "engine/runtime/engine.h"
#include "sdk/android_bridge.h"
#include "sdk/platform.h"

namespace game {

namespace {

constexpr const char* kDetailsPath = "/store/apps/details?id=";
constexpr const char* kDeveloperPath = "/store/apps/developer?id=";
constexpr const char* kShareTail = " Free Download Now and Enjoy..";

// RFC 3986: unreserved characters stay, everything else becomes %XX.
std::string query_value(const std::string& text) {
    std::string out;
    for (char ch : text) {
        // Bytes are encoded one at a time as unsigned values, so a UTF-8 letter of two bytes such
        // as C3 A9 becomes "%C3%A9". The two-digit padding matters for small values: a line feed
        // gives "%0A", not "%A".
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved)
            out += ch;
        else
            fmt::format_to(std::back_inserter(out), "%{:02X}", c);
    }
    return out;
}

}  // namespace

std::string store_details_page(const std::string& store_host, const std::string& package_id) {
    // The path begins with a slash, so the host must come without a trailing one. Only the id is
    // encoded; dots and underscores of a package name pass unchanged.
    return store_host + kDetailsPath + query_value(package_id);
}

std::string store_developer_page(const std::string& store_host, const std::string& company_name) {
    // A company called "A & B" ends the address as "A%20%26%20B"; a bare '&' would cut the id
    // short and begin another parameter.
    return store_host + kDeveloperPath + query_value(company_name);
}

void ShareApp_Rate_MoreGame::describe(engine::TypeInfo<ShareApp_Rate_MoreGame>& t) {
    t.field("subject", &ShareApp_Rate_MoreGame::subject)
        .field("body", &ShareApp_Rate_MoreGame::body)
        .handler("BT_shareText_URL", &ShareApp_Rate_MoreGame::BT_shareText_URL)
        .handler("BT_RateUS", &ShareApp_Rate_MoreGame::BT_RateUS)
        .handler("BT_MoreGame", &ShareApp_Rate_MoreGame::BT_MoreGame);
}

void ShareApp_Rate_MoreGame::BT_RateUS() {
    auto& app = engine().app();
    app.open_url(store_details_page(app.store_host(), app.package_id()));
}

void ShareApp_Rate_MoreGame::BT_MoreGame() {
    auto& app = engine().app();
    app.open_url(store_developer_page(app.store_host(), app.company_name()));
}

// A send intent started straight on the activity, without a chooser: the platform offers its
// own choice of apps.
void ShareApp_Rate_MoreGame::BT_shareText_URL() {
    auto& app = engine().app();
    // Both fields are filled before the bridge is looked up, so they hold the latest share text
    // even where no intent can be sent.
    subject = app.product_name();
    body = store_details_page(app.store_host(), app.package_id()) + "\n" + kShareTail;

    auto* platform = sdk::platform(engine());
    sdk::android::Bridge* bridge = platform ? platform->android : nullptr;
    if (!bridge) return;
    using sdk::android::Value;
    const auto intent_class = sdk::android::kIntentClass;
    const sdk::android::ObjectRef intent = bridge->new_object(intent_class, {});
    const Value set_action[] = {bridge->get_static_field(intent_class, "ACTION_SEND")};
    bridge->call_method(intent, "setAction", set_action);
    const Value set_type[] = {std::string("text/plain")};
    bridge->call_method(intent, "setType", set_type);
    // The extra's key is read from the intent class itself, so the receiving app finds the text
    // under the platform's own name.
    const Value put_subject[] = {bridge->get_static_field(intent_class, "EXTRA_SUBJECT"), subject};
    bridge->call_method(intent, "putExtra", put_subject);
    const Value put_text[] = {bridge->get_static_field(intent_class, "EXTRA_TEXT"), body};
    bridge->call_method(intent, "putExtra", put_text);
    const Value activity = bridge->get_static_field(sdk::android::kPlayerClass, "currentActivity");
    const auto* activity_ref = std::get_if<sdk::android::ObjectRef>(&activity);
    const Value start[] = {intent};
    bridge->call_method(activity_ref ? *activity_ref : sdk::android::ObjectRef{}, "startActivity", start);
}

}  // namespace game

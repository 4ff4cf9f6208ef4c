#pragma once
// ShareApp_Rate_MoreGame: the share, rate and more-games buttons. Sharing hands a text with the
// game's store link to the platform's share mechanism (a send intent through the Android bridge);
// rating and more-games open the store's pages with the URL opener. The store host, the package
// identifier and the company name are the app's configuration (assets/app.json).
#include <string>

#include "engine/core/component.h"
#include "engine/scene/registry.h"

namespace game {

class ShareApp_Rate_MoreGame : public engine::Component {
public:
    std::string subject;  // of the last share
    std::string body;     // of the last share

    void BT_shareText_URL();
    void BT_RateUS();
    void BT_MoreGame();

    static void describe(engine::TypeInfo<ShareApp_Rate_MoreGame>& t);
};

// The store's app-details page for a package and its developer page for a company. The id is
// percent-encoded, so a name with a space or a '&' stays one query value of a valid address.
std::string store_details_page(const std::string& store_host, const std::string& package_id);
std::string store_developer_page(const std::string& store_host, const std::string& company_name);

}  // namespace game

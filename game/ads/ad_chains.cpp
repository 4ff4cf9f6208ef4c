/*
 * Finds an advert for a request by walking a fixed table of networks per format. The three public
 * functions differ in where the walk begins: at the top, at a given network, or just after it.
 * Nothing is remembered between requests, so a later pass_on works out its place again from the
 * network alone.
 */
#include "game/ads/ad_chains.h"

#include <span>

#include "game/ads/ad_chartboost_ads_manager.h"
#include "game/ads/ad_fbads_manager.h"
#include "game/ads/ad_google_ads_manager.h"
#include "game/ads/ad_ironsource_ads_manager.h"
#include "game/ads/ad_kestrel_ads_manager.h"
#include "game/ads/ads_applovin_manager.h"

namespace game {

namespace {

using Lookup = AdNetwork* (*)(engine::Engine&);

// Gives each adapter's instance lookup the same signature, so the tables can be constant while the
// instance is looked up anew at each request.
template <class T>
AdNetwork* live(engine::Engine& e) {
    return T::instance(e);
}

constexpr Lookup kInterstitialChain[] = {
    &live<AD_GoogleAds_Manager>, &live<ADS_AppLovin_Manager>, &live<AD_IronSourceAds_Manager>,
    &live<AD_FBAds_Manager>,     &live<AD_KestrelAds_Manager>, &live<AD_ChartboostAds_Manager>,
};

// Kept apart from the interstitial table although the order is the same, so either can be
// reordered alone.
constexpr Lookup kRewardedChain[] = {
    &live<AD_GoogleAds_Manager>, &live<ADS_AppLovin_Manager>, &live<AD_IronSourceAds_Manager>,
    &live<AD_FBAds_Manager>,     &live<AD_KestrelAds_Manager>, &live<AD_ChartboostAds_Manager>,
};

// A banner moves on only when its load fails, which the network reports later (pass_on).
constexpr Lookup kBannerChain[] = {
    &live<AD_GoogleAds_Manager>,
    &live<AD_FBAds_Manager>,
    &live<AD_IronSourceAds_Manager>,
};

std::span<const Lookup> chain(AdFormat format) {
    switch (format) {
        case AdFormat::Banner: return kBannerChain;
        case AdFormat::Interstitial: return kInterstitialChain;
        case AdFormat::Rewarded: return kRewardedChain;
    }
    return {};
}

void walk(engine::Engine& e, AdFormat format, size_t from) {
    const auto order = chain(format);
    for (size_t i = from; i < order.size(); ++i) {
        AdNetwork* network = order[i](e);
        if (!network) return;
        // Any answer but NotReady ends the walk, so one request does not show two adverts.
        if (network->try_show(format) != ShowResult::NotReady) return;
        network->reload(format);
    }
}

// The network's place in the chain; past the end when it is not in it (or not live).
size_t place(engine::Engine& e, AdFormat format, const AdNetwork& network) {
    const auto order = chain(format);
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i](e) == &network) return i;
    // One past the last index, so walk does nothing, also after pass_on adds 1.
    return order.size();
}

}  // namespace

void show_advert(engine::Engine& e, AdFormat format) { walk(e, format, 0); }

void show_advert_from(engine::Engine& e, AdFormat format, const AdNetwork& network) {
    walk(e, format, place(e, format, network));
}

void pass_on(engine::Engine& e, AdFormat format, const AdNetwork& network) {
    // A failed banner of AD_FBAds_Manager, at index 1, goes on at index 2; after the last network
    // nothing is asked.
    walk(e, format, place(e, format, network) + 1);
}

}  // namespace game

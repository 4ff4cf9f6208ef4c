#pragma once
// What the advert chains ask of every network adapter: show an advert of a format if one is
// ready, and load that format again after it was not. Which networks a request visits, in what
// order, is the chains' table (ad_chains.h); an adapter never names another network.
namespace game {

enum class AdFormat { Banner, Interstitial, Rewarded };

enum class ShowResult {
    Shown,     // on screen (or on its way): the request is served
    NotReady,  // nothing to show: the chain has this network reload and asks the next one
    Waiting,   // a load is under way; if it fails the network passes the request on (ad_chains.h)
    Ended,     // the request ends here without an advert (no internet, say)
};

class AdNetwork {
public:
    // A format the network does not serve is NotReady, and its reload does nothing.
    virtual ShowResult try_show(AdFormat format) = 0;
    virtual void reload(AdFormat format) = 0;

protected:
    ~AdNetwork() = default;
};

}  // namespace game

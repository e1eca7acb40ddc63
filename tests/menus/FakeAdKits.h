// Advert kits for the menu tests: always ready, recording what the menus asked of them. Installed
// for the life of the fixture and uninstalled with it.
#pragma once

#include <string>
#include <vector>

#include "platform/ads/AdKits.h"

namespace dd::menutest {

// Each kit here puts itself in its interface's shared slot on construction and clears that slot on
// destruction, so code that asks for the shared kit reaches the fake while the object lives. Keep
// one kit of a kind alive at a time, because the destructor clears the slot without looking at who
// is in it. No call shows an advert: the fakes only change plain public members, which tests read
// as results and may also set beforehand.
class FakeVideoKit : public VideoAdKit {
  public:
    FakeVideoKit() { VideoAdKit::setShared(this); }
    ~FakeVideoKit() override { VideoAdKit::setShared(nullptr); }
    int interstitials = 0;  // default placements shown

    void initialize(std::string_view, bool) override { initialized_ = true; }
    bool isInitialized() const override { return initialized_; }
    bool isReady(std::string_view) override { return true; }
    void show(std::string_view placement) override {
        // A show of another placement leaves no trace, so a test cannot see it through this
        // counter.
        interstitials += placement == kDefaultPlacement ? 1 : 0;
    }
    void showBanner(std::string_view) override {}
    void setBannerPosition(BannerPosition) override {}
    void addListener(VideoAdListener&) override {}
    void removeListener(VideoAdListener&) override {}

  private:
    bool initialized_ = false;
};

class FakeInterstitialKit : public InterstitialKit {
  public:
    FakeInterstitialKit() { InterstitialKit::setShared(this); }
    ~FakeInterstitialKit() override { InterstitialKit::setShared(nullptr); }
    bool initialized = false;
    std::string unitId;
    std::vector<std::string> calls;  // "initialize <id>", "set <id>", "start"

    bool isInitialized() const override { return initialized; }
    std::string_view interstitialUnitId() const override { return unitId; }
    // Leaves initialized as it was; only initialize() turns it on.
    void setInterstitialUnitId(std::string_view id) override {
        unitId = id;
        calls.push_back("set " + unitId);
    }
    void initialize(std::string_view id) override {
        initialized = true;
        unitId = id;
        calls.push_back("initialize " + unitId);
    }
    void startInterstitial() override { calls.push_back("start"); }
    // Counted from the log on each call, so clearing calls also brings this back to 0. With "set
    // a", "start", "start" it gives 2.
    int starts() const {
        int n = 0;
        for (const std::string& c : calls) {
            n += c == "start" ? 1 : 0;
        }
        return n;
    }
};

}  // namespace dd::menutest

/*
 * Turns the build's flags into a store and looks up that store's links in the settings under a
 * composed key, for Open to hand to the device.
 */
#include "data/StoreLinks.h"

#include "core/Settings.h"
#include "data/DataStorage.h"
#include "platform/DeviceServices.h"

namespace tv::StoreLinks {
namespace {
std::string Link(const char* page, Store store) {
    // None must leave here, or the choice below would take it for Myket. With Bazaar,
    // "store_page_" becomes the key "store_page_bazaar".
    if (store == Store::None) return {};
    return Settings::Get(std::string(page) + (store == Store::Bazaar ? "bazaar" : "myket"));
}
}  // namespace

Store OfBuild(const DataStorage& storage) {
    if (storage.m_BazaarBuildType) return Store::Bazaar;
    if (storage.m_MyketBuildType) return Store::Myket;
    return Store::None;
}

std::string GamePage(Store store) { return Link("store_page_", store); }
std::string RatingPage(Store store) { return Link("store_rating_page_", store); }
std::string AppsPage(Store store) { return Link("store_apps_page_", store); }

void Open(const std::string& url) {
    if (!url.empty()) DeviceServices::OpenURL(url);
}

}  // namespace tv::StoreLinks

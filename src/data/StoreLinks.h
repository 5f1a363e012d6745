#pragma once
// The store pages of the game: its own page (where an update is installed), its rating
// page and the maker's page of other apps, in the store this build is published in. The
// links are deployment settings ("store_page_bazaar", "store_page_myket",
// "store_rating_page_bazaar", "store_rating_page_myket", "store_apps_page_bazaar",
// "store_apps_page_myket"); the device opens them.
#include <string>

namespace tv {

class DataStorage;

namespace StoreLinks {

enum class Store { None, Bazaar, Myket };

// The store the build's flags name: Bazaar before Myket; None when neither is set.
Store OfBuild(const DataStorage& storage);
// The setting's link for that store; empty for None or an empty setting.
std::string GamePage(Store store);
std::string RatingPage(Store store);
std::string AppsPage(Store store);
// Opens the link on the device; an empty link opens nothing.
void Open(const std::string& url);

}  // namespace StoreLinks
}  // namespace tv

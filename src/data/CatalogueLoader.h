#pragma once
// Reads the catalogue files (assets/catalogue/*.json) into the run's records: every list,
// ids resolved into pointers, Persian texts shaped once, and the minimums the game code
// relies on checked. Problems read "catalogue/FILE: entry: message".
#include <string>
#include <vector>

namespace tv {

class GameRecords;

struct CatalogueLoadOptions {
    // Also report pictures missing under assets/art and template names that no template
    // file defines (the content checker; the game skips these).
    bool checkReferences = false;
};

// Loads every file of `folder` into `records` (its catalogue is cleared first). A missing
// or broken file is a problem, and the rest still load.
std::vector<std::string> LoadCatalogue(const std::string& folder, GameRecords& records,
                                       const CatalogueLoadOptions& options = {});

// Takes every shown text of the loaded catalogue again in the language shown.
void LocalizeCatalogue(GameRecords& records);
// The language-file keys of every shown text of the loaded catalogue.
std::vector<std::string> CatalogueTextKeys(GameRecords& records);

// The catalogue files, in load order.
const std::vector<std::string>& CatalogueFiles();

}  // namespace tv

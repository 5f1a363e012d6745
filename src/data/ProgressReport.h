#pragma once
// The saved progress and identity as one JSON text, by the records' field names. The
// password is not among PlayerData's fields, so it never appears here.
#include <string>

namespace tv {
class DataStorage;
class PlayerData;

std::string ProgressAsJson(DataStorage& progress, PlayerData& identity);
}  // namespace tv

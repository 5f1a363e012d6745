#pragma once
// The player database's date-time text, "YYYY-MM-DD HH:MM:SS". Everything the server writes
// is UTC; only the device's own progress stamp (`modifiedDate`) is the device's local time.
#include <ctime>
#include <string>

namespace tv {

std::string UtcDateTime(std::time_t t = std::time(nullptr));
std::string LocalDateTime(std::time_t t = std::time(nullptr));

}  // namespace tv

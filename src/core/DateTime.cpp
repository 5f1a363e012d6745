/*
 * Splits a time into UTC or local parts and formats both with one shared pattern.
 */
#include "core/DateTime.h"

namespace tv {

namespace {
std::string Format(const std::tm& parts) {
    // A four-digit year needs 19 characters plus the terminator.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}
}  // namespace

std::string UtcDateTime(std::time_t t) {
    std::tm parts{};
    gmtime_r(&t, &parts);
    return Format(parts);
}

std::string LocalDateTime(std::time_t t) {
    std::tm parts{};
    localtime_r(&t, &parts);
    return Format(parts);
}

}  // namespace tv

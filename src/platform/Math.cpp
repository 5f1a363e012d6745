/*
 * Turns hex colour text into float channels, falling back to white when the text does not fit.
 */
#include "platform/Math.h"

#include <cstdlib>
#include <cstring>

namespace tv {

Color Color::FromHex(const char* hex) {
    if (!hex || hex[0] != '#') return White();
    size_t n = std::strlen(hex + 1);
    if (n != 6 && n != 8) return White();
    char* end = nullptr;
    unsigned long v = std::strtoul(hex + 1, &end, 16);
    if (*end != '\0') return White();
    // "#FF8000" becomes 0xFF8000FF: opaque, with r 1, g 128/255 and b 0.
    if (n == 6) v = (v << 8) | 0xFF;
    return {float((v >> 24) & 0xFF) / 255.0f, float((v >> 16) & 0xFF) / 255.0f,
            float((v >> 8) & 0xFF) / 255.0f, float(v & 0xFF) / 255.0f};
}

}  // namespace tv

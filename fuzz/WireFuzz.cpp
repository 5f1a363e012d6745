// Frames from the game server as the device reads them.
#include <cstdint>
#include <string_view>

#include "online/Wire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto frame = tv::Wire::Split(text);
    if (frame && frame->payload)
        for (size_t count = 0; count <= 6; ++count) tv::Wire::ReadNumbers(*frame->payload, count);
    tv::Wire::ReadNumbers(text, 4);
    return 0;
}

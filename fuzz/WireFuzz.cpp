// Frames as both ends of the game socket read them.
#include <cstdint>
#include <string_view>

#include "core/wire/Frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto frame = tv::wire::ParseFrame(text);
    if (frame && frame->Payload)
        for (size_t count = 0; count <= 6; ++count) tv::wire::ReadNumbers(*frame->Payload, count);
    tv::wire::ReadNumbers(text, 4);
    return 0;
}

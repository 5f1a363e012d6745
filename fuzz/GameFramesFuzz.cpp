// What a game client sends the game server: frames and the player-data introduction.
#include <cstdint>
#include <string_view>

#include "game/Records.h"
#include "game/WireFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto frame = tv::game::ParseWireFrame(text)) (void)frame->Code.size();
    if (auto profile = tv::game::ParsePlayerData(text)) (void)tv::game::ToJson(*profile);
    if (auto message = tv::game::ParseServerMessage(text)) (void)tv::game::ToJson(*message);
    return 0;
}

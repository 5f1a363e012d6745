// What a game client sends the game server and the server answers: the player-data
// introduction and the JSON records. A record read back from its own text must read the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/wire/Frame.h"
#include "core/wire/Records.h"

namespace {
template <class R>
void RoundTrip(std::string_view text) {
    auto record = R::FromJson(text);
    if (!record) return;
    std::string written = record->ToJson();
    auto again = R::FromJson(written);
    if (!again || again->ToJson() != written) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    RoundTrip<tv::wire::PlayerDataMessage>(tv::wire::IntroductionProfile(text).value_or(text));
    RoundTrip<tv::wire::ClanDataMessage>(text);
    RoundTrip<tv::wire::ServerMessage>(text);
    if (auto list = tv::wire::LobbyPlayer::ListFromJson(text)) (void)tv::wire::LobbyPlayer::ListToJson(*list);
    return 0;
}

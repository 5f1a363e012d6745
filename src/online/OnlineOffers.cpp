/*
 * Passes a reward request to the installed handler, or grants the reward itself when there is
 * none.
 */
#include "online/OnlineOffers.h"

#include "core/Log.h"

namespace tv::OnlineOffers {
namespace {
// Built on first use, so a handler can be installed even during static initialization.
Handler& Installed() {
    static Handler h;
    return h;
}
}  // namespace

void Request(std::string_view zone, Reward reward) {
    if (Installed()) {
        Installed()(zone, std::move(reward));
        return;
    }
    Log::Infof("{}: no video on this platform, reward granted", zone);
    if (reward) reward();
}

void SetHandler(Handler handler) { Installed() = std::move(handler); }

}  // namespace tv::OnlineOffers

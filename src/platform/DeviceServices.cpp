/*
 * Keeps the last requested link and a quit flag in memory; reading the flag does not reset it, so
 * it stays set until ClearQuit.
 */
#include "platform/DeviceServices.h"

#include "core/Log.h"

namespace tv::DeviceServices {
namespace {
bool g_Quit = false;
std::string g_LastURL;
}  // namespace

void OpenURL(const std::string& url) {
    g_LastURL = url;
    Log::Info("Open link: " + url);
}

void RequestQuit() {
    Log::Info("Quit requested");
    g_Quit = true;
}

bool QuitRequested() { return g_Quit; }
void ClearQuit() { g_Quit = false; }
const std::string& LastOpenedURL() { return g_LastURL; }

}  // namespace tv::DeviceServices

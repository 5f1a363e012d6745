#pragma once
// Device services the game asks for by name: opening a store page or link, and leaving the
// app. On the desktop a link is only logged (nothing outside the game is started), and a
// quit request ends the window's frame loop.
#include <string>

namespace tv::DeviceServices {

void OpenURL(const std::string& url);
void RequestQuit();
bool QuitRequested();
void ClearQuit();  // tests
const std::string& LastOpenedURL();

}  // namespace tv::DeviceServices

#pragma once
// Fills the hub's MenuHooks with the systems that serve it: the web version check, the
// game-server connection and the player database (guest accounts, closing connections).
namespace tv::app {

void InstallMenuHooks();

}  // namespace tv::app

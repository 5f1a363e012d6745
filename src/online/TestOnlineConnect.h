#pragma once
// A developer's switch for online play without the menus: the first Return connects to the
// game server, every later one starts a quick-match search.
#include "platform/GameObject.h"

namespace tv {

class TestOnlineConnect : public Component {
public:
    int state = 0;
    void Update() override;
};

}  // namespace tv

#pragma once
// A look at screens and boxes without playing to them (assets/scenes/UIPreview.json): opens
// what m_Open lists, in order, once the scene's UISystem runs. Entries:
//   "A NAME TYPE TEXT ICON" / "B ..." / "C ..."   a message box with shared text and icon indexes
//                                              (-1: none)
//   "reward KIND COUNT"                            a reward pop-up (coin, gem, turn, wheel, coingem)
//   "ui NAME"                                      a screen
//   "show NAME"                                    switch on an element of the last opened screen
//   "sprite NAME ICON" / "text NAME TEXT"          fill one of its images / texts from the shared lists
#include <string>
#include <vector>

#include "platform/GameObject.h"

namespace tv {

class UIPreview : public Component {
public:
    std::vector<std::string> m_Open;
    void Reflect(FieldVisitor& v) override;
    void Start() override;
};

}  // namespace tv

#pragma once
// Which way the screens read. Persian runs right to left; a left-to-right language mirrors
// every layout through this one flag, set by whoever chooses the language.
#include "platform/EventList.h"

namespace tv::ui {

bool LayoutRightToLeft();
// Sets the flag and raises OnLayoutDirectionChanged when it changes.
void SetLayoutRightToLeft(bool rightToLeft);
// Screens that are open when the direction changes lay themselves out again.
EventList<>& OnLayoutDirectionChanged();
// An x authored for the right-to-left layout as the current direction puts it (mirrored
// about 0 for left to right): for what stands outside a canvas and still follows the
// reading side, such as the hub's squad stands.
float ReadingX(float authoredX);

}  // namespace tv::ui

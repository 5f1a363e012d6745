/*
 * Holds one program-wide reading direction, right to left at first, and raises an event on real
 * changes, after storing the flag so listeners read the new value.
 */
#include "platform/ui/LayoutDirection.h"

namespace tv::ui {

namespace {
bool g_RightToLeft = true;
}

bool LayoutRightToLeft() { return g_RightToLeft; }

void SetLayoutRightToLeft(bool rightToLeft) {
    if (g_RightToLeft == rightToLeft) return;
    g_RightToLeft = rightToLeft;
    OnLayoutDirectionChanged().Raise();
}

EventList<>& OnLayoutDirectionChanged() {
    static EventList<> event;
    return event;
}

float ReadingX(float authoredX) { return g_RightToLeft ? authoredX : -authoredX; }

}  // namespace tv::ui

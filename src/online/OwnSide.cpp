/*
 * Exchanges the screen placement of the two sides' objects when the local player is side 1.
 */
#include "online/OwnSide.h"

#include <utility>

#include "platform/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace tv::OwnSide {

// A second call for side 1 would swap both back, so call it once per layout. Nothing moves unless
// both objects have a RectTransform.
void KeepOnTheLeft(int mySide, GameObject* side0, GameObject* side1) {
    if (mySide != 1) return;
    RectTransform* ra = side0 ? side0->GetComponent<RectTransform>() : nullptr;
    RectTransform* rb = side1 ? side1->GetComponent<RectTransform>() : nullptr;
    if (!ra || !rb) return;
    std::swap(ra->m_AnchorMin, rb->m_AnchorMin);
    std::swap(ra->m_AnchorMax, rb->m_AnchorMax);
    std::swap(ra->m_Pivot, rb->m_Pivot);
    std::swap(ra->m_AnchoredPosition, rb->m_AnchoredPosition);
}

}  // namespace tv::OwnSide

/*
 * Lays out the active children that have a RectTransform by overwriting their anchors, pivot, size
 * and position. It runs on every update, so values set on those fields elsewhere are replaced. One
 * pass places the children as a grid or a single line and adds up the extent along the list, which
 * then becomes the object's own size if it is to fit its content.
 */
#include "platform/ui/ListLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/ComponentRegistry.h"
#include "platform/ui/RectTransform.h"

namespace tv {

TV_COMPONENT(ListLayout);

void ListLayout::Reflect(FieldVisitor& v) {
    v.Field("m_Horizontal", m_Horizontal);
    v.Field("m_Spacing", m_Spacing);
    v.Field("m_Padding", m_Padding);
    v.Field("m_Columns", m_Columns);
    v.Field("m_CellSize", m_CellSize);
    v.Field("m_RightToLeft", m_RightToLeft);
    v.Field("m_FitContent", m_FitContent);
}

void ListLayout::Arrange() {
    std::vector<RectTransform*> items;
    for (GameObject* child : gameObject().Children())
        if (child->activeSelf() && !child->IsDestroyed())
            if (auto* rt = child->GetComponent<RectTransform>()) items.push_back(rt);

    const float pad = m_Padding, gap = m_Spacing;
    // Anchor and pivot share this edge and offsets run away from it. From the right, a padding of
    // 5 puts the first item at x = -5 with its right edge there.
    const float side = m_RightToLeft ? 1.0f : 0.0f;  // anchor x of the starting edge
    const float dir = m_RightToLeft ? -1.0f : 1.0f;
    // A cell size across the list also selects the grid, even with one column.
    bool grid = m_Columns > 1 || (!m_Horizontal && m_CellSize.x > 0) || (m_Horizontal && m_CellSize.y > 0);
    float extent = 0;  // along the list, padding included

    if (grid) {
        int across = std::max(1, m_Columns);
        Vec2 cell = m_CellSize;
        for (size_t i = 0; i < items.size(); ++i) {
            RectTransform* rt = items[i];
            // With 3 across, item 5 gets a = 2 and b = 1: third place in the second line.
            int a = int(i) % across, b = int(i) / across;  // across the list, along it
            int col = m_Horizontal ? b : a, row = m_Horizontal ? a : b;
            rt->m_AnchorMin = rt->m_AnchorMax = rt->m_Pivot = {side, 1};
            rt->m_SizeDelta = cell;
            rt->m_AnchoredPosition = {dir * (pad + float(col) * (cell.x + gap)), -(pad + float(row) * (cell.y + gap))};
        }
        // Rounds up so a partly filled line counts: 7 items, 3 across, make 3 lines. With cells of
        // 100, gap 10 and padding 5 the extent is 10 + 300 + 20 = 330.
        int lines = items.empty() ? 0 : (int(items.size()) + across - 1) / across;
        float step = m_Horizontal ? cell.x : cell.y;
        extent = 2 * pad + float(lines) * step + float(std::max(0, lines - 1)) * gap;
    } else {
        float at = pad;
        for (RectTransform* rt : items) {
            if (m_Horizontal) {
                float w = m_CellSize.x > 0 ? m_CellSize.x : rt->m_SizeDelta.x;
                rt->m_AnchorMin = {side, 0};
                rt->m_AnchorMax = {side, 1};
                rt->m_Pivot = {side, 0.5f};
                // The anchors span the full height, so a negative delta insets the item by the
                // padding at both ends.
                rt->m_SizeDelta = {w, -2 * pad};
                rt->m_AnchoredPosition = {dir * at, 0};
                at += w + gap;
            } else {
                float h = m_CellSize.y > 0 ? m_CellSize.y : rt->m_SizeDelta.y;
                rt->m_AnchorMin = {0, 1};
                rt->m_AnchorMax = {1, 1};
                rt->m_Pivot = {0.5f, 1};
                rt->m_SizeDelta = {-2 * pad, h};
                rt->m_AnchoredPosition = {0, -at};
                at += h + gap;
            }
        }
        // The position has run one gap past the last item. Two rows of 50 with gap 10 and padding
        // 5 end at 125, giving 125 - 10 + 5 = 120.
        extent = items.empty() ? 2 * pad : at - gap + pad;
    }

    if (!m_FitContent) return;
    auto* own = GetComponent<RectTransform>();
    if (!own) return;
    Vec2 size = own->Size();
    if (m_Horizontal) size.x = extent;
    else size.y = extent;
    // Skips differences within rounding error, so m_SizeDelta is not nudged on every update.
    if (std::fabs((m_Horizontal ? own->Size().x : own->Size().y) - extent) > 1e-3f) own->SetSize(size);
}

}  // namespace tv

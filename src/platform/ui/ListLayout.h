#pragma once
// Places the active children of its object in a list or grid, for list screens that
// instantiate rows at run time (put it on a ScrollRect's content). Rows of a vertical list
// fill the width (less the padding) and stack from the top; columns of a horizontal list
// fill the height and run from the left (from the right with m_RightToLeft). With
// m_Columns > 1 (or m_CellSize.x > 0 on a vertical list) it is a grid of m_CellSize cells.
// A child's own height (width) is kept where m_CellSize is 0. With m_FitContent the object
// grows or shrinks along the list so a scroll area knows how far to go.
#include <string>

#include "platform/GameObject.h"

namespace tv {

class ListLayout : public Component {
public:
    bool m_Horizontal = false;
    float m_Spacing = 10;
    float m_Padding = 0;
    int m_Columns = 1;          // cells across a vertical grid (rows of a horizontal one)
    Vec2 m_CellSize{0, 0};
    bool m_RightToLeft = false;
    bool m_FitContent = true;

    void Reflect(FieldVisitor& v) override;
    void Update() override { Arrange(); }
    // Places the children now (after adding rows, before measuring).
    void Arrange();
};

}  // namespace tv

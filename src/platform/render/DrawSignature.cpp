/*
 * Folds draw items into one running 64-bit hash, field by field in a fixed order, so the same
 * items drawn in another order normally give another value.
 */
#include "platform/render/DrawSignature.h"

namespace tv {

void DrawSignature::Bytes(const void* data, size_t size) {
    // FNV-1a: cheap and plenty for telling one frame from the next.
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) m_Hash = (m_Hash ^ p[i]) * 1099511628211ull;
}

void DrawSignature::Add(const DrawItem& it) {
    // Both alignments fold into one number from 0 to 8: End across and Center down give 2 * 3 + 1
    // = 7.
    const int kind = int(it.kind), fill = int(it.fill), align = int(it.hAlign) * 3 + int(it.vAlign);
    const bool flags[] = {it.flipX, it.flipY, it.grey, it.round, it.wrap, it.bold};
    Bytes(&kind, sizeof kind);
    Add(it.center), Add(it.size), Add(it.pivot), Add(it.rotation), Add(it.color);
    Bytes(flags, sizeof flags);
    Bytes(&fill, sizeof fill);
    Add(it.fillAmount), Add(it.slice), Add(it.cornerRadius);
    const void* picture = &it.sprite.info();  // one record per picture for the process's life
    Bytes(&picture, sizeof picture);
    Text(it.text);
    Add(it.fontSize), Add(it.outline), Add(it.width);
    Bytes(&align, sizeof align);
    // The count goes in first, so polylines of different lengths stay apart.
    const size_t points = it.points.size();
    Bytes(&points, sizeof points);
    for (Vec2 p : it.points) Add(p);
    Bytes(&it.clip, sizeof it.clip);
}

}  // namespace tv

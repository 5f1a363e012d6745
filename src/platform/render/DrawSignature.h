#pragma once
// A running hash of what a frame draws (items and views), so the frame loop can tell a frame
// that shows exactly what the one before showed: nothing moved, faded, appeared or changed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/render/DrawList.h"

namespace tv {

class DrawSignature {
public:
    void Add(const DrawItem& item);
    void Add(Vec2 v) { Bytes(&v, sizeof v); }
    void Add(float f) { Bytes(&f, sizeof f); }
    void Add(Color c) { Bytes(&c, sizeof c); }
    uint64_t Value() const { return m_Hash; }
    void Reset() { m_Hash = kSeed; }

private:
    static constexpr uint64_t kSeed = 14695981039346656037ull;
    void Bytes(const void* data, size_t size);
    void Text(const std::string& text) {
        const size_t n = text.size();
        Bytes(&n, sizeof n);
        Bytes(text.data(), n);
    }
    uint64_t m_Hash = kSeed;
};

}  // namespace tv

#pragma once
// Named layers of objects ("Default", "UI", "field-boarder", "Pawn"), up to 32. Names get
// numbers on first use; "Default" is 0 and "UI" is 5 as content expects.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace tv::Layers {

int NameToLayer(std::string_view name);  // -1 when all 32 are taken
std::string LayerToName(int layer);
// A bit mask of the named layers, for ray casts and cameras.
uint32_t Mask(std::initializer_list<std::string_view> names);
constexpr uint32_t kAll = 0xFFFFFFFFu;

}  // namespace tv::Layers

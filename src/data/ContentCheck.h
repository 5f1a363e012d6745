#pragma once
// The checks of `tarvona content check`. The catalogue's own check is built in; other
// subsystems whose content names sounds, texts or pictures register theirs:
//
//   static const bool registered = tv::ContentCheck::Register("sounds", CheckSoundGallery);
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tv::ContentCheck {

// Problems as "FILE: entry: message"; empty when all is well.
using Check = std::function<std::vector<std::string>()>;
bool Register(const std::string& name, Check check);
// Every registered check, in name order, as (name, problems).
std::vector<std::pair<std::string, std::vector<std::string>>> RunAll();

// A picture under assets/art ("icons/goat.svg").
bool PictureExists(std::string_view name);
// A sound under assets/sounds by clip name ("pop1" is pop1.wav or pop1.ogg).
bool SoundExists(std::string_view name);

}  // namespace tv::ContentCheck

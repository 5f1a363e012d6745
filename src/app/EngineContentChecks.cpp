// Engine content that `tarvona content check` covers besides the catalogue: animation
// controllers, button handlers named by templates, and the sounds buttons play.
#include "data/ContentCheck.h"
#include "platform/Templates.h"
#include "platform/anim/AnimationData.h"
#include "platform/ui/Handlers.h"

namespace tv::app {
namespace {

const bool kAnimations [[maybe_unused]] = ContentCheck::Register("animations", [] { return Animations::CheckFolder(); });
const bool kHandlers [[maybe_unused]] = ContentCheck::Register("button handlers", [] { return UI::CheckHandlers(); });

}  // namespace
}  // namespace tv::app

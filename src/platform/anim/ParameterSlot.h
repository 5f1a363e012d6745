#pragma once
// An animator parameter found once by its name, for code that sets the same one every frame
// (Animator::SetFloat(slot, name, value)); the animator looks it up again after its
// controller changes.
namespace tv {

struct AnimatorParameterSlot {
    int index = -1;
    unsigned loads = 0;  // the animator's load count when `index` was found
};

}  // namespace tv

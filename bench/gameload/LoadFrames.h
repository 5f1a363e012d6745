#pragma once
// Frames every load client speaks.
#include <string>

namespace tv::gameload {

// The introduction of a load client: a level-1 guest named after its number.
inline std::string IntroductionFrame(const std::string& id) {
    return "p*gpd%{\"Nm\":\"load" + id + "\",\"Em\":\"\",\"ID\":\"" + id +
           "\",\"Lv\":1,\"Ch\":[0,1,2],\"ChL\":[0,0,0],\"ChS\":[0,0,0],\"ChW\":[0,0,0],"
           "\"Im\":0,\"AP\":[],\"CN\":\"\"}";
}

}  // namespace tv::gameload

// Script commands for the profile and the avatar builder (tarvona --headless --script FILE):
//
//   avatar-parts P0 ... P9        the open builder puts these parts on, one per layer, as
//                                 clicks on its part buttons would
//   expect-avatar NUM [P0 ... P9] fails unless the picture number (and the parts) are these
//                                 and a picture is shown
//   copy-avatar-picture FILE      writes the player's shown picture (a PNG for a built one) to FILE
#include <charconv>
#include <filesystem>
#include <string>

#include "core/Assets.h"
#include "data/GameRecords.h"
#include "meta/ProfileScreens.h"
#include "platform/ScriptCommands.h"

namespace tv {
namespace {

bool ToInt(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool ReadParts(const ScriptArgs& w, size_t from, std::vector<int>& parts) {
    for (size_t i = from; i < w.size(); ++i) {
        int v = 0;
        if (!ToInt(w[i], v)) return false;
        parts.push_back(v);
    }
    return true;
}

std::string PartsText(const std::vector<int>& parts) {
    std::string s;
    for (int p : parts) s += (s.empty() ? "" : " ") + std::to_string(p);
    return s;
}

TV_SCRIPT_COMMAND("avatar-parts", [](ScriptContext& run, const ScriptArgs& w) -> std::string {
    std::vector<int> parts;
    if (w.size() < 2 || !ReadParts(w, 1, parts)) return "usage: avatar-parts P0 ... P9";
    auto* builder = PlayerAvatarUI::m_Current;
    if (!builder) return "the avatar builder is not open";
    for (size_t i = 0; i < parts.size(); ++i) {
        builder->Btn_ShowLayer(int(i));
        builder->SelectPart(int(i), parts[i]);
        run.Frame();
    }
    return "";
});

TV_SCRIPT_COMMAND("expect-avatar", [](ScriptContext&, const ScriptArgs& w) -> std::string {
    int num = 0;
    std::vector<int> parts;
    if (w.size() < 2 || !ToInt(w[1], num) || !ReadParts(w, 2, parts)) return "usage: expect-avatar NUM [P0 ... P9]";
    auto* r = GameRecords::Current();
    if (!r) return "no records";
    const PlayerData& p = r->m_PlayerData;
    if (p.m_PlayerImageNum != num) return "the picture number is " + std::to_string(p.m_PlayerImageNum);
    if (!parts.empty() && p.m_PlayerAvatarParts != parts) return "the parts are " + PartsText(p.m_PlayerAvatarParts);
    if (p.m_PlayerAvatarSprite.empty()) return "no picture is shown";
    return "";
});

TV_SCRIPT_COMMAND("copy-avatar-picture", [](ScriptContext&, const ScriptArgs& w) -> std::string {
    if (w.size() != 2) return "usage: copy-avatar-picture FILE";
    auto* r = GameRecords::Current();
    if (!r || r->m_PlayerData.m_PlayerAvatarSprite.empty()) return "no picture is shown";
    std::filesystem::path from = r->m_PlayerData.m_PlayerAvatarSprite.name;
    if (from.is_relative()) from = std::filesystem::path(Assets::Path("art")) / from;
    std::error_code ec;
    std::filesystem::copy_file(from, w[1], std::filesystem::copy_options::overwrite_existing, ec);
    return ec ? "cannot copy " + from.string() + ": " + ec.message() : "";
});

}  // namespace
}  // namespace tv

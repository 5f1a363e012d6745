/*
 * Keeps clans in process memory and turns clan results into text. Every public store method holds
 * m_Lock for its whole run, so a check and the change that depends on it cannot be split by
 * another thread. Together they keep three rules: a player is in at most one clan, names are
 * unique, and no clan is left empty.
 */
#include "ClanStore.h"

#include <algorithm>

namespace tv::game {

const char* ToString(ClanResult result) {
    switch (result) {
        case ClanResult::Ok: return "ok";
        case ClanResult::NameTaken: return "the clan name is taken";
        case ClanResult::NoSuchClan: return "no such clan";
        case ClanResult::ClanFull: return "the clan has five members already";
        case ClanResult::AlreadyInClan: return "the player is in a clan already";
        case ClanResult::NotInClan: return "the player is in no clan";
        case ClanResult::BadName: return "a clan name has 1 to 32 characters and no * or %";
        case ClanResult::NoSuchPlayer: return "no player has this user id";
        case ClanResult::Failed: return "the player database failed";
    }
    return "?";
}

bool IsValidClanName(std::string_view name) {
    if (name.empty() || name.size() > 32) return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        // The cast matters where char is signed: a byte of 0x80 or above would be negative, so
        // less than 0x20, and every non-ASCII name would be refused.
        return c == '*' || c == '%' || static_cast<unsigned char>(c) < 0x20;
    });
}

// The caller must hold m_Lock, and the pointer is good only until m_Clans changes.
ClanRecord* MemoryClanStore::FindByMember(std::string_view userId) {
    for (auto& clan : m_Clans)
        if (std::find(clan.MemberIds.begin(), clan.MemberIds.end(), userId) != clan.MemberIds.end())
            return &clan;
    return nullptr;
}

std::optional<ClanRecord> MemoryClanStore::ClanOf(std::string_view userId) {
    std::lock_guard lock(m_Lock);
    if (auto* clan = FindByMember(userId)) return *clan;
    return std::nullopt;
}

ClanResult MemoryClanStore::Create(std::string_view name, std::string_view founderId) {
    std::lock_guard lock(m_Lock);
    if (!IsValidClanName(name)) return ClanResult::BadName;
    if (FindByMember(founderId)) return ClanResult::AlreadyInClan;
    for (const auto& clan : m_Clans)
        if (clan.Name == name) return ClanResult::NameTaken;
    m_Clans.push_back({std::string(name), {std::string(founderId)}});
    return ClanResult::Ok;
}

ClanResult MemoryClanStore::Join(std::string_view name, std::string_view userId) {
    std::lock_guard lock(m_Lock);
    // Membership is checked before the name, so a clan member asking for an unknown clan gets
    // AlreadyInClan.
    if (FindByMember(userId)) return ClanResult::AlreadyInClan;
    for (auto& clan : m_Clans) {
        if (clan.Name != name) continue;
        if (clan.MemberIds.size() >= MaxClanMembers) return ClanResult::ClanFull;
        clan.MemberIds.emplace_back(userId);
        return ClanResult::Ok;
    }
    return ClanResult::NoSuchClan;
}

ClanResult MemoryClanStore::Leave(std::string_view userId) {
    std::lock_guard lock(m_Lock);
    for (auto it = m_Clans.begin(); it != m_Clans.end(); ++it) {
        auto& ids = it->MemberIds;
        auto member = std::find(ids.begin(), ids.end(), userId);
        if (member == ids.end()) continue;
        ids.erase(member);
        // The last member's leaving frees the name for Create. Erasing invalidates the iterator,
        // so the loop must return right after.
        if (ids.empty()) m_Clans.erase(it);
        return ClanResult::Ok;
    }
    return ClanResult::NotInClan;
}

}  // namespace tv::game

namespace tv::game {

std::optional<ClanRecord> MemoryClanStore::ClanNamed(std::string_view name) {
    std::lock_guard lock(m_Lock);
    for (const auto& clan : m_Clans)
        if (clan.Name == name) return clan;
    return std::nullopt;
}

}  // namespace tv::game

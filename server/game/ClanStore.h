#pragma once
// Clans: named groups of at most five players, kept in the player database. The game
// socket reads them; creating, joining and leaving go through the server's own tools.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tv::game {

inline constexpr size_t MaxClanMembers = 5;

struct ClanRecord {
    std::string Name;
    std::vector<std::string> MemberIds;  // joining order; the founder first
};

enum class ClanResult { Ok, NameTaken, NoSuchClan, ClanFull, AlreadyInClan, NotInClan, BadName, NoSuchPlayer, Failed };
const char* ToString(ClanResult result);

class ClanStore {
public:
    virtual ~ClanStore() = default;
    virtual std::optional<ClanRecord> ClanOf(std::string_view userId) = 0;
    virtual ClanResult Create(std::string_view name, std::string_view founderId) = 0;
    virtual ClanResult Join(std::string_view name, std::string_view userId) = 0;
    virtual ClanResult Leave(std::string_view userId) = 0;
    virtual std::optional<ClanRecord> ClanNamed(std::string_view name) = 0;
};

// Clan names: 1 to 32 characters, no control characters and no "*" or "%", which the game
// socket's frames cannot carry.
bool IsValidClanName(std::string_view name);

// A ClanStore in memory, for a server run without a player database and for tests.
class MemoryClanStore final : public ClanStore {
public:
    std::optional<ClanRecord> ClanOf(std::string_view userId) override;
    ClanResult Create(std::string_view name, std::string_view founderId) override;
    ClanResult Join(std::string_view name, std::string_view userId) override;
    ClanResult Leave(std::string_view userId) override;
    std::optional<ClanRecord> ClanNamed(std::string_view name) override;

private:
    ClanRecord* FindByMember(std::string_view userId);
    std::mutex m_Lock;
    std::vector<ClanRecord> m_Clans;
};

}  // namespace tv::game

#pragma once
// Clans in the player database (tables clan and clanmember). Player ids are the decimal
// user ids of base.m_ID. Failures of the database are logged and read as "no clan".
#include "ClanStore.h"
#include "core/sql/ConnectionPool.h"

namespace tv::game {

class SqlClanStore final : public ClanStore {
public:
    explicit SqlClanStore(sql::ConnectionPool& pool) : m_Pool(pool) {}
    std::optional<ClanRecord> ClanOf(std::string_view userId) override;
    std::optional<ClanRecord> ClanNamed(std::string_view name) override;
    ClanResult Create(std::string_view name, std::string_view founderId) override;
    ClanResult Join(std::string_view name, std::string_view userId) override;
    ClanResult Leave(std::string_view userId) override;

private:
    sql::ConnectionPool& m_Pool;
};

}  // namespace tv::game

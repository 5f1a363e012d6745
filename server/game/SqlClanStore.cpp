/*
 * Keeps clans in two tables: a row per clan with a running member count, and a row per member
 * pointing at its clan. Changes run inside a transaction that is committed only once the whole
 * step has succeeded, so the count and the member rows move together. Create and Join both admit a
 * player through AddMember; Leave takes the same two writes back. User ids arrive as text and pass
 * through PlayerNumber before a query sees them.
 */
#include "SqlClanStore.h"

#include <atomic>
#include <charconv>
#include <chrono>

#include "core/DateTime.h"
#include "core/Log.h"

namespace tv::game {
namespace {

// The whole text must be a positive decimal number that fits 64 bits: "42" gives 42, while "",
// "0", "-5", "42x" and an overflowing value give nothing. Callers then answer without touching the
// database.
std::optional<int64_t> PlayerNumber(std::string_view id) {
    int64_t value = 0;
    auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), value);
    if (id.empty() || ec != std::errc() || end != id.data() + id.size() || value <= 0) return std::nullopt;
    return value;
}

// Joining order within a clan, unique enough across a process and its restarts.
int64_t NextOrder() {
    static std::atomic<int64_t> last{0};
    int64_t now = std::chrono::duration_cast<std::chrono::microseconds>(
                      std::chrono::system_clock::now().time_since_epoch()).count();
    int64_t prev = last.load();
    // A failed exchange reloads prev, so the maximum is worked out again against the newest value;
    // on success prev keeps the replaced value and the return repeats the same sum. If the clock
    // steps back, say last 1000 and now 990, the result is 1001.
    while (!last.compare_exchange_weak(prev, std::max(prev + 1, now))) {}
    return std::max(prev + 1, now);
}

// The where text is pasted into the SQL as it stands, so it must be fixed text from the code, with
// values passed through params.
std::optional<ClanRecord> ReadClan(sql::Connection& db, const char* where, const sql::Params& params) {
    auto clan = db.Query(std::string("SELECT m_ClanID, m_Name FROM clan WHERE ") + where, params);
    if (!clan.Next()) return std::nullopt;
    ClanRecord record;
    record.Name = clan.GetText("m_Name");
    auto members = db.Query("SELECT m_ID FROM clanmember WHERE m_ClanID = @c ORDER BY m_Order",
                            {{"c", clan.GetInt64("m_ClanID")}});
    while (members.Next()) record.MemberIds.push_back(members.GetText("m_ID"));
    return record;
}

// Adds the player to the clan when a place is free; the caller's transaction commits.
ClanResult AddMember(sql::Connection& db, int64_t clanId, int64_t player) {
    if (db.Scalar("SELECT m_ID FROM base WHERE m_ID = @p", {{"p", player}}).index() == 0)
        return ClanResult::NoSuchPlayer;
    if (db.Scalar("SELECT m_ClanID FROM clanmember WHERE m_ID = @p", {{"p", player}}).index() != 0)
        return ClanResult::AlreadyInClan;
    // Test and increment are one statement, so two joins racing for the last place cannot both
    // pass on a stale count. It comes before the insert, so a full clan gets no member row.
    if (db.Execute("UPDATE clan SET m_Members = m_Members + 1 WHERE m_ClanID = @c AND m_Members < @max",
                   {{"c", clanId}, {"max", int(MaxClanMembers)}}) == 0)
        return ClanResult::ClanFull;
    db.Execute("INSERT INTO clanmember (m_ID, m_ClanID, m_Joined, m_Order) VALUES (@p, @c, @t, @o)",
               {{"p", player}, {"c", clanId}, {"t", UtcDateTime()}, {"o", NextOrder()}});
    return ClanResult::Ok;
}

}  // namespace

std::optional<ClanRecord> SqlClanStore::ClanOf(std::string_view userId) {
    auto player = PlayerNumber(userId);
    if (!player) return std::nullopt;
    try {
        auto db = m_Pool.Acquire();
        // A player in no clan makes the subquery NULL, which equals no m_ClanID, so the result is
        // empty.
        return ReadClan(*db, "m_ClanID = (SELECT m_ClanID FROM clanmember WHERE m_ID = @p)", {{"p", *player}});
    } catch (const sql::Error& e) {
        Log::Errorf("Error: reading the clan of player {}: {}", *player, e.what());
        return std::nullopt;
    }
}

std::optional<ClanRecord> SqlClanStore::ClanNamed(std::string_view name) {
    try {
        auto db = m_Pool.Acquire();
        return ReadClan(*db, "m_Name = @n", {{"n", name}});
    } catch (const sql::Error& e) {
        Log::Errorf("Error: reading clan {}: {}", name, e.what());
        return std::nullopt;
    }
}

ClanResult SqlClanStore::Create(std::string_view name, std::string_view founderId) {
    if (!IsValidClanName(name)) return ClanResult::BadName;
    auto founder = PlayerNumber(founderId);
    if (!founder) return ClanResult::NoSuchPlayer;
    try {
        auto db = m_Pool.Acquire();
        sql::Transaction transaction(*db);
        if (db->Scalar("SELECT m_ClanID FROM clanmember WHERE m_ID = @p", {{"p", *founder}}).index() != 0)
            return ClanResult::AlreadyInClan;
        // The count starts at 0 because AddMember raises it to 1 for the founder. The name is not
        // looked up first: a duplicate key on insert is what reports it as taken.
        db->Execute("INSERT INTO clan (m_Name, m_Members, m_Created) VALUES (@n, 0, @t)", {{"n", name}, {"t", UtcDateTime()}});
        ClanResult result = AddMember(*db, db->LastInsertId(), *founder);
        if (result == ClanResult::Ok) transaction.Commit();
        return result;
    } catch (const sql::DuplicateKey&) {
        return ClanResult::NameTaken;
    } catch (const sql::Error& e) {
        Log::Errorf("Error: creating clan {}: {}", name, e.what());
        return ClanResult::Failed;
    }
}

ClanResult SqlClanStore::Join(std::string_view name, std::string_view userId) {
    auto player = PlayerNumber(userId);
    if (!player) return ClanResult::NoSuchPlayer;
    try {
        auto db = m_Pool.Acquire();
        sql::Transaction transaction(*db);
        auto clanId = db->Scalar("SELECT m_ClanID FROM clan WHERE m_Name = @n", {{"n", name}});
        if (!std::holds_alternative<int64_t>(clanId)) return ClanResult::NoSuchClan;
        ClanResult result = AddMember(*db, std::get<int64_t>(clanId), *player);
        if (result == ClanResult::Ok) transaction.Commit();
        return result;
    } catch (const sql::DuplicateKey&) {
        // Reached when another join added the player's row after AddMember had looked for one.
        return ClanResult::AlreadyInClan;
    } catch (const sql::Error& e) {
        Log::Errorf("Error: joining clan {}: {}", name, e.what());
        return ClanResult::Failed;
    }
}

ClanResult SqlClanStore::Leave(std::string_view userId) {
    auto player = PlayerNumber(userId);
    if (!player) return ClanResult::NotInClan;
    try {
        auto db = m_Pool.Acquire();
        sql::Transaction transaction(*db);
        auto clanId = db->Scalar("SELECT m_ClanID FROM clanmember WHERE m_ID = @p", {{"p", *player}});
        if (!std::holds_alternative<int64_t>(clanId)) return ClanResult::NotInClan;
        int64_t clan = std::get<int64_t>(clanId);
        db->Execute("DELETE FROM clanmember WHERE m_ID = @p", {{"p", *player}});
        // The count must drop before the delete below tests it: a lone member takes it from 1 to 0
        // and the clan row goes, while 3 becomes 2 and it stays.
        db->Execute("UPDATE clan SET m_Members = m_Members - 1 WHERE m_ClanID = @c", {{"c", clan}});
        // The last member out dissolves the clan, and its name is free again.
        db->Execute("DELETE FROM clan WHERE m_ClanID = @c AND m_Members <= 0", {{"c", clan}});
        transaction.Commit();
        return ClanResult::Ok;
    } catch (const sql::Error& e) {
        Log::Errorf("Error: leaving a clan: {}", e.what());
        return ClanResult::Failed;
    }
}

}  // namespace tv::game

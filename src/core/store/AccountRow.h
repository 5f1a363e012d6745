#pragma once
// One account row (`base`) described once: each column's name, the player API's JSON member
// for it, its kind, and the field of BaseRow (what a read hands out) and of BaseUpload (what
// an upload of progress writes) that holds it. The store's SQL, the player API's JSON and
// the game's server form are all built from this table.
#include <string>
#include <type_traits>
#include <variant>

namespace tv::backend {

// The columns of one `base` row as sign-in reads them (the password hash is not handed out).
struct BaseRow {
    int id = 0;  // m_ID
    std::string name;
    std::string email;
    bool hasPassword = false;  // m_Password is not null
    int photoNum = 0;
    int playerLevel = 0;
    int playerXP = 0;
    int coin = 0;
    int gem = 0;
    std::string avatarParts;  // JSON text; empty when the column is null
    int winCount = 0;
    int lastLevelUnlock = 0;
    std::string players;       // JSON text; empty when null
    std::string androidId;
    std::string modifiedDate;  // "YYYY-MM-DD HH:MM:SS", empty when null
};

// The values an upload of progress writes into `base` (SaveDataToDatabaseBASE).
struct BaseUpload {
    std::string name;
    int photoNum = 0;
    int playerLevel = 0;
    int playerXP = 0;
    int coin = 0;
    int gem = 0;
    std::string avatarParts;
    std::string modifiedDate;  // the device's local time, "YYYY-MM-DD HH:MM:SS"
    int winCount = 0;
    int lastLevelUnlock = 0;
};

enum class AccountFieldKind {
    Int,       // 32-bit whole number
    Text,      // short text (at most 255 bytes)
    LongText,  // JSON text
    DateTime,  // "YYYY-MM-DD HH:MM:SS"
    Flag,      // derived yes/no
};

struct AccountColumn {
    const char* column;  // in `base`; also the name a read returns it under
    const char* json;    // the player API's member
    AccountFieldKind kind;
    std::variant<int BaseRow::*, bool BaseRow::*, std::string BaseRow::*> row;
    std::variant<std::monostate, int BaseUpload::*, std::string BaseUpload::*> upload;  // monostate: no upload writes it
    const char* derived = nullptr;  // what a read selects instead of the column itself
};

inline const AccountColumn kAccountColumns[] = {
    {"m_ID", "id", AccountFieldKind::Int, &BaseRow::id, {}},
    {"m_Name", "name", AccountFieldKind::Text, &BaseRow::name, &BaseUpload::name},
    {"m_Email", "email", AccountFieldKind::Text, &BaseRow::email, {}},
    {"m_Password", "hasPassword", AccountFieldKind::Flag, &BaseRow::hasPassword, {}, "m_Password IS NOT NULL"},
    {"m_PhotoNum", "photoNum", AccountFieldKind::Int, &BaseRow::photoNum, &BaseUpload::photoNum},
    {"m_PlayerLevel", "playerLevel", AccountFieldKind::Int, &BaseRow::playerLevel, &BaseUpload::playerLevel},
    {"m_PlayerXP", "playerXP", AccountFieldKind::Int, &BaseRow::playerXP, &BaseUpload::playerXP},
    {"m_Coin", "coin", AccountFieldKind::Int, &BaseRow::coin, &BaseUpload::coin},
    {"m_Gem", "gem", AccountFieldKind::Int, &BaseRow::gem, &BaseUpload::gem},
    {"m_AvatarParts", "avatarParts", AccountFieldKind::LongText, &BaseRow::avatarParts, &BaseUpload::avatarParts},
    {"m_WinCount", "winCount", AccountFieldKind::Int, &BaseRow::winCount, &BaseUpload::winCount},
    {"m_LastLevelUnlock", "lastLevelUnlock", AccountFieldKind::Int, &BaseRow::lastLevelUnlock, &BaseUpload::lastLevelUnlock},
    {"m_Players", "players", AccountFieldKind::LongText, &BaseRow::players, {}},
    {"m_AndroidID", "androidId", AccountFieldKind::Text, &BaseRow::androidId, {}},
    {"m_ModifiedDate", "modifiedDate", AccountFieldKind::DateTime, &BaseRow::modifiedDate, &BaseUpload::modifiedDate},
};

// Calls f(column, field) for every field of a BaseRow, or for the fields of a BaseUpload an
// upload writes; `field` is an int&, bool& or std::string& (const with a const row).
template <class Row, class F>
void ForEachAccountField(Row& row, F&& f) {
    using Plain = std::remove_const_t<Row>;
    static_assert(std::is_same_v<Plain, BaseRow> || std::is_same_v<Plain, BaseUpload>);
    for (const AccountColumn& c : kAccountColumns) {
        auto field = [&](auto member) {
            if constexpr (!std::is_same_v<decltype(member), std::monostate>) f(c, row.*member);
        };
        if constexpr (std::is_same_v<Plain, BaseRow>)
            std::visit(field, c.row);
        else
            std::visit(field, c.upload);
    }
}

}  // namespace tv::backend

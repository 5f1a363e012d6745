#include "api/Sessions.h"

#include <ctime>

#include "core/crypto/Password.h"

namespace tv::server {

std::string UtcText(std::chrono::seconds offset) {
    std::time_t t = std::time(nullptr) + std::time_t(offset.count());
    std::tm utc{};
    gmtime_r(&t, &utc);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &utc);
    return buf;
}

std::string Sessions::Create(sql::Connection& c, int userId) {
    c.Execute("DELETE FROM session WHERE m_Expires <= @now", {{"now", UtcText()}});
    std::string token = crypto::RandomHex(32);
    c.Execute("INSERT INTO session (m_TokenDigest, m_ID, m_Created, m_Expires) VALUES (@digest, @id, @created, @expires)",
              {{"digest", crypto::DigestHex(token)}, {"id", userId}, {"created", UtcText()}, {"expires", UtcText(m_Lifetime)}});
    return token;
}

std::optional<int> Sessions::Resolve(sql::Connection& c, std::string_view token) {
    if (token.size() != 64) return std::nullopt;
    for (char ch : token)
        if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'))) return std::nullopt;
    auto rows = c.Query("SELECT m_ID FROM session WHERE m_TokenDigest = @digest AND m_Expires > @now",
                        {{"digest", crypto::DigestHex(token)}, {"now", UtcText()}});
    if (!rows.Next()) return std::nullopt;
    return rows.GetInt("m_ID");
}

}  // namespace tv::server

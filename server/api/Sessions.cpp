#include "api/Sessions.h"

#include "core/DateTime.h"
#include "core/crypto/Password.h"

namespace tv::server {

namespace {

constexpr std::chrono::seconds kRefreshStep = std::chrono::hours(1);

// The stored digest of a well-formed token; nothing for anything else.
std::optional<std::string> DigestOf(std::string_view token) {
    if (token.size() != 64) return std::nullopt;
    for (char ch : token)
        if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'))) return std::nullopt;
    return crypto::DigestHex(token);
}

}  // namespace

std::string Sessions::At(std::chrono::seconds offset) const { return UtcDateTime(m_Clock() + std::time_t(offset.count())); }

void Sessions::RemoveEnded(sql::Connection& c) {
    std::time_t now = m_Clock(), last = m_LastRemoval.load();
    if (now - last < 60 || !m_LastRemoval.compare_exchange_strong(last, now)) return;
    c.Execute("DELETE FROM session WHERE m_Expires <= @now", {{"now", At()}});
}

std::string Sessions::Create(sql::Connection& c, int userId) {
    std::string token = crypto::RandomHex(32);
    c.Execute("INSERT INTO session (m_TokenDigest, m_ID, m_Created, m_Expires) VALUES (@digest, @id, @created, @expires)",
              {{"digest", crypto::DigestHex(token)}, {"id", userId}, {"created", At()}, {"expires", At(m_Lifetime)}});
    return token;
}

std::optional<int> Sessions::Resolve(sql::Connection& c, std::string_view token) {
    auto digest = DigestOf(token);
    if (!digest) return std::nullopt;
    auto rows = c.Query("SELECT m_ID, m_Expires FROM session WHERE m_TokenDigest = @digest AND m_Expires > @now",
                        {{"digest", *digest}, {"now", At()}});
    if (!rows.Next()) return std::nullopt;
    // Slide the end to a lifetime from now once it lags by a step; one set further out (by
    // a longer lifetime configured before) is brought back as well.
    std::string expires = rows.GetText("m_Expires");
    std::string full = At(m_Lifetime);
    if (expires < At(m_Lifetime - kRefreshStep) || expires > full)
        c.Execute("UPDATE session SET m_Expires = @expires WHERE m_TokenDigest = @digest",
                  {{"expires", full}, {"digest", *digest}});
    return rows.GetInt("m_ID");
}

bool Sessions::End(sql::Connection& c, std::string_view token) {
    auto digest = DigestOf(token);
    return digest && c.Execute("DELETE FROM session WHERE m_TokenDigest = @digest", {{"digest", *digest}}) > 0;
}

void Sessions::EndOthers(sql::Connection& c, int userId, std::string_view keep) {
    c.Execute("DELETE FROM session WHERE m_ID = @id AND m_TokenDigest <> @keep",
              {{"id", userId}, {"keep", DigestOf(keep).value_or("")}});
}

}  // namespace tv::server

#include "api/PlayerApi.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <memory>
#include <regex>
#include <type_traits>

#include "api/Sessions.h"
#include "core/DateTime.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "core/store/AttemptLimiter.h"
#include "core/store/PlayerStore.h"

namespace tv::server {

using nlohmann::json;
using backend::PlayerStore;

namespace {

// A request that cannot be served: status and a short reason for the body.
struct Refusal {
    int status;
    std::string reason;
};

HttpResponse Json(int status, const json& body) {
    HttpResponse r;
    r.status = status;
    r.contentType = "application/json";
    // A text column written around the API (another client, a hand edit) may hold bytes
    // that are not UTF-8; they are sent as U+FFFD rather than failing the whole answer.
    r.body = body.dump(-1, ' ', false, json::error_handler_t::replace);
    return r;
}

// "YYYY-MM-DD HH:MM:SS" naming a real moment a DATETIME column holds (years 1000-9999);
// "2024-02-30 25:00:00" has the shape but the database would refuse it.
bool IsDateTime(const std::string& text) {
    static const std::regex pattern(R"((\d{4})-(\d{2})-(\d{2}) (\d{2}):(\d{2}):(\d{2}))");
    std::smatch m;
    if (!std::regex_match(text, m, pattern)) return false;
    auto n = [&](int i) { return std::stoi(m[i].str()); };
    int year = n(1), month = n(2), day = n(3);
    if (year < 1000 || month < 1 || month > 12 || day < 1) return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (day > kDays[month - 1] + (month == 2 && leap ? 1 : 0)) return false;
    return n(4) < 24 && n(5) < 60 && n(6) < 60;
}

class Call {
public:
    Call(const HttpRequest& request, ServerContext& context) : m_Request(request), m_Context(context) {
        if (request.method != "POST") throw Refusal{405, "use POST"};
        if (request.body.empty()) {
            m_Body = json::object();
        } else {
            m_Body = json::parse(request.body, nullptr, false);
            if (m_Body.is_discarded() || !m_Body.is_object()) throw Refusal{400, "the body must be a JSON object"};
        }
    }

    std::string Text(const char* name, size_t maxLength = 255, bool allowEmpty = false) const {
        auto it = m_Body.find(name);
        if (it == m_Body.end() || !it->is_string()) throw Refusal{400, std::string("missing text field ") + name};
        const std::string& s = it->get_ref<const std::string&>();
        if (s.size() > maxLength) throw Refusal{400, std::string("field too long: ") + name};
        if (!allowEmpty && s.empty()) throw Refusal{400, std::string("empty field ") + name};
        return s;
    }

    int Int(const char* name) const {
        auto it = m_Body.find(name);
        if (it == m_Body.end() || !it->is_number_integer()) throw Refusal{400, std::string("missing whole-number field ") + name};
        // The parser keeps numbers above the signed range as unsigned; read as signed they
        // would wrap (18446744073709551615 becoming -1).
        if (it->is_number_unsigned() && it->get<unsigned long long>() > unsigned(std::numeric_limits<int>::max()))
            throw Refusal{400, std::string("out of range: ") + name};
        auto v = it->get<long long>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            throw Refusal{400, std::string("out of range: ") + name};
        return int(v);
    }

    // The device's local time, or the server's UTC time when the device sent none or a malformed one.
    std::string Date(const char* name) const {
        auto it = m_Body.find(name);
        if (it != m_Body.end() && it->is_string() && IsDateTime(it->get_ref<const std::string&>()))
            return it->get<std::string>();
        return UtcDateTime();
    }

    sql::Connection& Db() { return *m_Lease; }
    PlayerStore& Store() { return m_Store; }

    // The token the caller sent as "Authorization: Bearer TOKEN"; empty without one.
    std::string_view Token() const {
        std::string_view auth = m_Request.Header("authorization");
        constexpr std::string_view bearer = "Bearer ";
        return auth.substr(0, bearer.size()) == bearer ? auth.substr(bearer.size()) : std::string_view();
    }

    // The account of the caller's session; 401 without a live one.
    int Account() {
        auto id = m_Context.sessions->Resolve(Db(), Token());
        if (!id) throw Refusal{401, "no session"};
        return *id;
    }

    Sessions& SessionTable() { return *m_Context.sessions; }
    // A new session outside any transaction, clearing ended ones first.
    std::string NewSession(int userId) {
        SessionTable().RemoveEnded(Db());
        return SessionTable().Create(Db(), userId);
    }

private:
    const HttpRequest& m_Request;
    ServerContext& m_Context;
    json m_Body;
    sql::ConnectionPool::Lease m_Lease{m_Context.pool->Acquire()};
    PlayerStore m_Store{*m_Lease, m_Context.throttle, m_Context.hashCost};
};

constexpr size_t kJsonTextLimit = 60000;

json BaseJson(const backend::BaseRow& r) {
    json body = json::object();
    backend::ForEachAccountField(r, [&](const backend::AccountColumn& c, const auto& field) { body[c.json] = field; });
    return body;
}

backend::BaseUpload ReadUpload(const Call& c) {
    backend::BaseUpload v;
    backend::ForEachAccountField(v, [&](const backend::AccountColumn& column, auto& field) {
        if constexpr (std::is_same_v<std::decay_t<decltype(field)>, int>) {
            field = c.Int(column.json);
        } else if (column.kind == backend::AccountFieldKind::DateTime) {
            field = c.Date(column.json);
        } else {
            field = c.Text(column.json, column.kind == backend::AccountFieldKind::LongText ? kJsonTextLimit : 255, true);
        }
    });
    return v;
}

// A new session written in the transaction that makes the account.
backend::PlayerStore::SameTransaction StartSession(Call& c, std::string& token) {
    c.SessionTable().RemoveEnded(c.Db());
    return [&c, &token](sql::Connection& db, int id) { token = c.SessionTable().Create(db, id); };
}

using Operation = std::function<json(Call&)>;

// A limit per client address, from the settings `<name>_per_address` (0: none) and
// `<name>_window_seconds`; a refused request is answered 429 with Retry-After.
RouteOptions PerAddress(std::shared_ptr<backend::AttemptLimiter> limiter, int pool = 0) {
    RouteOptions options;
    options.pool = pool;
    options.admit = [limiter = std::move(limiter)](const HttpRequest& request) -> std::optional<HttpResponse> {
        auto verdict = limiter->Acquire(request.remoteAddress);
        if (verdict.allowed) return std::nullopt;
        HttpResponse r = Json(429, {{"error", "too many requests from this address; try again later"}});
        r.headers.emplace_back("Retry-After", std::to_string(verdict.retryAfter.count()));
        return r;
    };
    return options;
}

std::shared_ptr<backend::AttemptLimiter> AddressLimit(const std::string& name, int perAddress, int windowSeconds) {
    return std::make_shared<backend::AttemptLimiter>(Settings::GetInt(name + "_per_address", perAddress),
                                                     std::chrono::seconds(std::max(1, Settings::GetInt(name + "_window_seconds", windowSeconds))));
}

void Route(HttpServer& server, ServerContext& context, const char* path, Operation op, RouteOptions options = {}) {
    server.AddRoute(path, [&context, path, op = std::move(op)](const HttpRequest& request) {
        try {
            Call call(request, context);
            return Json(200, op(call));
        } catch (const Refusal& r) {
            return Json(r.status, {{"error", r.reason}});
        } catch (const sql::DuplicateKey&) {
            return Json(409, {{"error", "the e-mail address is taken"}});
        } catch (const sql::Error& e) {
            Log::Errorf("Error: {}: {}", path, e.what());
            return Json(503, {{"error", "database unavailable"}});
        } catch (const json::exception& e) {
            return Json(400, {{"error", "malformed field"}});
        }
    }, std::move(options));
}

}  // namespace

void RegisterPlayerApi(HttpServer& server, ServerContext& ctx) {
    // Password hashing (64 MiB each by default) runs on a pool of its own, so a crowd of
    // sign-ups neither starves the other routes nor takes more memory than the pool's size.
    int hashing = server.AddPool(std::max(1, Settings::GetInt("server_hash_threads", 2)),
                                 size_t(std::max(1, Settings::GetInt("server_hash_queue", 64))));
    auto creations = AddressLimit("account_creations", 20, 3600);
    auto logins = AddressLimit("logins", 30, 60);
    auto restores = AddressLimit("restores", 30, 60);

    Route(server, ctx, "/api/check-email", [](Call& c) {
        return json{{"exists", c.Store().CheckRepeatedEmail(c.Text("email"))}};
    });
    Route(server, ctx, "/api/check-android-id", [](Call& c) {
        return json{{"exists", c.Store().CheckAndroidID(c.Text("androidId"))}};
    }, PerAddress(restores));
    Route(server, ctx, "/api/last-user-id", [](Call& c) { return json{{"id", c.Store().GetLastUSerID()}}; });

    Route(server, ctx, "/api/guest", [](Call& c) {
        std::string domain = Settings::Get("guest_email_domain", "guest.tarvona.local");
        std::string token;
        auto guest = c.Store().CreateGuest(c.Text("androidId"), c.Text("password", 1024), domain, c.Date("modifiedDate"),
                                           StartSession(c, token));
        return json{{"id", guest.id}, {"name", guest.name}, {"email", guest.email}, {"token", token}};
    }, PerAddress(creations, hashing));
    Route(server, ctx, "/api/signup", [](Call& c) {
        std::string email = c.Text("email");
        std::string token;
        int id = c.Store().CreateAccount(c.Text("name", 255, true), email, c.Text("password", 1024),
                                         c.Text("androidId", 255, true), c.Date("modifiedDate"), StartSession(c, token));
        return json{{"id", id}, {"email", email}, {"token", token}};
    }, PerAddress(creations, hashing));
    Route(server, ctx, "/api/restore", [](Call& c) {
        std::string androidId = c.Text("androidId");
        auto email = c.Store().GetEmailByAndroidID(androidId);
        if (!email) throw Refusal{404, "no account for this device"};
        auto row = c.Store().GetDataFromDatabase(*email);
        if (!row) throw Refusal{404, "no account for this device"};
        return json{{"email", *email}, {"id", row->id}, {"token", c.NewSession(row->id)}};
    }, PerAddress(restores));
    Route(server, ctx, "/api/login", [](Call& c) {
        std::string email = c.Text("email");
        auto result = c.Store().CheckCredentials(email, c.Text("password", 1024, true));
        if (result == backend::LoginResult::LockedOut)
            throw Refusal{429, "too many failed logins for this address; try again later"};
        if (result != backend::LoginResult::Valid) return json{{"valid", false}};
        auto row = c.Store().GetDataFromDatabase(email);
        if (!row) return json{{"valid", false}};
        return json{{"valid", true}, {"id", row->id}, {"token", c.NewSession(row->id)}};
    }, PerAddress(logins, hashing));

    Route(server, ctx, "/api/logout", [](Call& c) {
        c.Account();
        return json{{"ended", c.SessionTable().End(c.Db(), c.Token())}};
    });

    Route(server, ctx, "/api/account/base", [](Call& c) {
        auto row = c.Store().GetDataById(c.Account());
        if (!row) throw Refusal{404, "the account is gone"};
        return BaseJson(*row);
    });
    Route(server, ctx, "/api/account/playerdata", [](Call& c) {
        auto row = c.Store().GetDataFromPlayerData(c.Account());
        if (!row) throw Refusal{404, "the account has no player data"};
        return json{{"characters", row->characters},
                    {"skins", row->skins},
                    {"characterPowers", row->characterPowers},
                    {"specialPowers", row->specialPowers},
                    {"characterUpgrades", row->characterUpgrades},
                    {"skinNum", row->skinNum},
                    {"playerAchievements", row->playerAchievements}};
    });
    Route(server, ctx, "/api/account/save-base", [](Call& c) {
        int id = c.Account();
        return json{{"saved", c.Store().SaveBaseById(id, ReadUpload(c))}};
    });
    Route(server, ctx, "/api/account/save-playerdata", [](Call& c) {
        int id = c.Account();
        backend::PlayerDataRow v;
        v.characters = c.Text("characters", kJsonTextLimit, true);
        v.skins = c.Text("skins", kJsonTextLimit, true);
        v.characterPowers = c.Text("characterPowers", kJsonTextLimit, true);
        v.specialPowers = c.Text("specialPowers", kJsonTextLimit, true);
        v.characterUpgrades = c.Text("characterUpgrades", kJsonTextLimit, true);
        v.skinNum = c.Text("skinNum", kJsonTextLimit, true);
        v.playerAchievements = c.Text("playerAchievements", kJsonTextLimit, true);
        return json{{"saved", c.Store().SaveDataToDatabasePLAYERDATA(id, v)}};
    });
    Route(server, ctx, "/api/account/email-password", [](Call& c) {
        int id = c.Account();
        // A changed password ends the account's other sessions, in the same transaction.
        std::string keep(c.Token());
        auto endOthers = [&c, &keep](sql::Connection& db, int account) { c.SessionTable().EndOthers(db, account, keep); };
        return json{{"saved", c.Store().UpdateEmailPasswordById(id, c.Text("email"), c.Text("password", 1024), endOthers)}};
    }, RouteOptions{hashing, {}});
    Route(server, ctx, "/api/account/name", [](Call& c) {
        int id = c.Account();
        return json{{"saved", c.Store().UpdateNameById(id, c.Text("name", 255, true))}};
    });
    Route(server, ctx, "/api/account/avatar", [](Call& c) {
        int id = c.Account();
        return json{{"saved", c.Store().UpdateAvatarById(id, c.Text("avatarParts", kJsonTextLimit, true), c.Int("photoNum"))}};
    });
    Route(server, ctx, "/api/account/players-unlock", [](Call& c) {
        int id = c.Account();
        return json{{"saved", c.Store().SavePlayersUnlockById(id, c.Text("players", kJsonTextLimit, true))}};
    });
    Route(server, ctx, "/api/account/rank", [](Call& c) {
        auto row = c.Store().GetDataById(c.Account());
        if (!row) throw Refusal{404, "the account is gone"};
        auto rank = c.Store().GetThisPlayerRank(row->email);
        return json{{"rank", rank.value_or(0)}};
    });
}

}  // namespace tv::server

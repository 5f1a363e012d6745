// Answers are plain text in the exact forms the game parses: "|"-joined JSON objects for
// the rank lists (a "|" inside a name is escaped), a decimal count, "a,b" for the daily match. The rank lists are public, so
// a line names its player by account id, never by e-mail address.
//
// Ranking: by wins (m_WinCount), then level (m_PlayerLevel), best first; equal players keep
// the order of their account ids. A player's rank answer counts the players strictly ahead
// (more wins, or as many wins and a higher level).
//
// The daily cup counts the online wins of the current UTC day; each day starts from an empty
// table and earlier days are cleared. The game server records an online win (and its cup win)
// when the battle's referee decides it; AddWin.php, the client's own report of a win, is
// accepted only for a win the referee decided for that player and not yet reported, and adds
// nothing more, so a client cannot count a battle it lost or never played.
#include "web/WebEndpoints.h"

#include <nlohmann/json.hpp>

#include "api/Sessions.h"
#include "core/Assets.h"
#include "core/DateTime.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "net/Form.h"
#include "web/OnlineWins.h"

namespace tv::server {

using nlohmann::json;

namespace {

// Thrown by the helpers and handlers below to end a request early; Route and PlainRoute turn it
// into a response. It does not derive from std::exception, so it needs its own catch.
struct Refusal {
    int status;
    std::string reason;
};

std::string Today() { return UtcDateTime().substr(0, 10); }

// Some endpoints call this without using the result, just to refuse anything but a well-formed
// POST. An empty body passes, as an empty form.
FormFields Form(const HttpRequest& request) {
    if (request.method != "POST") throw Refusal{405, "use POST"};
    auto fields = ParseForm(request);
    if (!fields) throw Refusal{400, "malformed form"};
    return std::move(*fields);
}

// An empty value counts as missing. The limit is in bytes, not characters: 255 pass, 256 are
// refused.
std::string Field(const FormFields& form, std::string_view name) {
    auto it = form.find(name);
    if (it == form.end() || it->second.empty()) throw Refusal{400, "missing field " + std::string(name)};
    if (it->second.size() > 255) throw Refusal{400, "field too long: " + std::string(name)};
    return it->second;
}

// A "|" can only stand inside a string of the dumped object (a name): written as the JSON
// escape \u007c it reads back as the same name and never splits the list.
std::string JoinObjects(const std::vector<json>& objects) {
    std::string out;
    for (size_t i = 0; i < objects.size(); ++i) {
        if (i) out += '|';
        for (char c : objects[i].dump(-1, ' ', false, json::error_handler_t::replace)) {  // one bad name must not empty the list
            if (c == '|') out += "\\u007c";
            else out += c;
        }
    }
    return out;
}

using Handler = std::function<HttpResponse(const HttpRequest&, sql::Connection&)>;

// The handler borrows a pooled connection for the whole call, so one is taken even for a request
// that is then refused. The context and the path text are not copied and must outlive the server's
// routes.
void Route(HttpServer& server, ServerContext& context, const char* path, Handler handler) {
    server.AddRoute(path, [&context, path, handler = std::move(handler)](const HttpRequest& request) {
        try {
            auto lease = context.pool->Acquire();
            return handler(request, *lease);
        } catch (const Refusal& r) {
            return HttpResponse::Text(r.status, r.reason + "\n");
        } catch (const sql::Error& e) {
            // The details go to the log only; the client sees a general 503.
            Log::Errorf("Error: {}: {}", path, e.what());
            return HttpResponse::Text(503, "database unavailable\n");
        }
    });
}

// Settings-only answers need no database connection.
void PlainRoute(HttpServer& server, const char* path, std::function<HttpResponse(const HttpRequest&)> handler) {
    server.AddRoute(path, [handler = std::move(handler)](const HttpRequest& request) {
        try {
            return handler(request);
        } catch (const Refusal& r) {
            return HttpResponse::Text(r.status, r.reason + "\n");
        }
    });
}

}  // namespace

void RecordOnlineWin(sql::Connection& db, int64_t userId) {
    std::string today = Today(), now = UtcDateTime();
    sql::Transaction tx(db);
    db.Execute("UPDATE base SET m_WinCount = m_WinCount + 1 WHERE m_ID = @id", {{"id", userId}});
    db.Execute("DELETE FROM dailycup WHERE m_Day < @today", {{"today", today}});
    int64_t changed = db.Execute("UPDATE dailycup SET m_Wins = m_Wins + 1, m_Updated = @now WHERE m_Day = @today AND m_ID = @id",
                                 {{"now", now}, {"today", today}, {"id", userId}});
    if (changed == 0)
        db.Execute("INSERT INTO dailycup (m_Day, m_ID, m_Wins, m_Updated) VALUES (@today, @id, 1, @now)",
                   {{"today", today}, {"id", userId}, {"now", now}});
    tx.Commit();
}

void RegisterWebEndpoints(HttpServer& server, ServerContext& context) {
    PlainRoute(server, "/Quorrel/CheckVersion_Quorrel.php", [](const HttpRequest& request) {
        Form(request);
        return HttpResponse::Text(200, Settings::Get("build_version"));
    });

    Route(server, context, "/Quorrel/GetRanks.php", [](const HttpRequest& request, sql::Connection& db) {
        Form(request);
        auto rows = db.Query(
            "SELECT m_ID, m_Name, m_WinCount, m_PlayerLevel FROM base "
            "ORDER BY m_WinCount DESC, m_PlayerLevel DESC, m_ID ASC LIMIT 10");
        std::vector<json> lines;
        while (rows.Next())
            lines.push_back({{"name", rows.GetText("m_Name")},
                             {"id", rows.GetInt("m_ID")},
                             {"wins", rows.GetInt("m_WinCount")},
                             {"level", rows.GetInt("m_PlayerLevel")}});
        return HttpResponse::Text(200, JoinObjects(lines));
    });

    Route(server, context, "/Quorrel/GetPlayerRank.php", [](const HttpRequest& request, sql::Connection& db) {
        auto form = Form(request);
        std::string email = Field(form, "email");
        auto player = db.Query("SELECT m_WinCount, m_PlayerLevel FROM base WHERE m_Email = @email", {{"email", email}});
        if (!player.Next()) throw Refusal{404, "unknown player"};
        int wins = player.GetInt("m_WinCount"), level = player.GetInt("m_PlayerLevel");
        auto ahead = db.Scalar(
            "SELECT (SELECT COUNT(*) FROM base WHERE m_WinCount > @wins) + "
            "(SELECT COUNT(*) FROM base WHERE m_WinCount = @wins AND m_PlayerLevel > @level) AS ahead",
            {{"wins", wins}, {"level", level}});
        return HttpResponse::Text(200, std::to_string(std::get<int64_t>(ahead)));
    });

    Route(server, context, "/AddWin.php", [&context](const HttpRequest& request, sql::Connection& db) {
        auto form = Form(request);
        std::string email = Field(form, "email");
        auto id = db.Scalar("SELECT m_ID FROM base WHERE m_Email = @email", {{"email", email}});
        if (std::holds_alternative<sql::Null>(id)) throw Refusal{404, "unknown player"};
        // Only the player's own session may add to its cup wins.
        if (Settings::GetInt("web_addwin_requires_session", 1) != 0) {
            auto token = form.find("token");
            auto owner = token == form.end() ? std::nullopt : context.sessions->Resolve(db, token->second);
            if (!owner || *owner != std::get<int64_t>(id)) throw Refusal{403, "not this player's session"};
        }
        if (!context.onlineWins || !context.onlineWins->Claim(std::get<int64_t>(id)))
            throw Refusal{403, "no online win of this player left to report"};
        return HttpResponse::Text(200, "ok");
    });

    Route(server, context, "/GetCupRanks.php", [](const HttpRequest& request, sql::Connection& db) {
        Form(request);
        auto rows = db.Query(
            "SELECT b.m_Name AS name, b.m_ID AS id, c.m_Wins AS wins FROM dailycup c JOIN base b ON b.m_ID = c.m_ID "
            "WHERE c.m_Day = @today AND b.m_Email IS NOT NULL ORDER BY c.m_Wins DESC, c.m_Updated ASC, c.m_ID ASC LIMIT 10",
            {{"today", Today()}});
        std::vector<json> lines;
        while (rows.Next())
            lines.push_back({{"name", rows.GetText("name")}, {"id", rows.GetInt("id")}, {"wins", rows.GetInt("wins")}});
        return HttpResponse::Text(200, JoinObjects(lines));
    });

    PlainRoute(server, "/Pitchora_GetDailyMatch.php", [](const HttpRequest& request) {
        Form(request);
        return HttpResponse::Text(200, Settings::Get("daily_match_teams", "0,1"));
    });
    PlainRoute(server, "/Pitchora_GetMessage.php", [](const HttpRequest& request) {
        Form(request);
        return HttpResponse::Text(200, Settings::Get("server_message", "0,"));
    });

    PlainRoute(server, "/PitchoraMsgImgs/img.png", [](const HttpRequest& request) {
        if (request.method != "GET") throw Refusal{405, "use GET"};
        std::string path = Settings::Get("daily_message_image");
        if (path.empty()) path = Assets::Path("server/daily_message.png");
        std::string png;
        if (!Assets::ReadText(path, png) || png.rfind("\x89PNG", 0) != 0) throw Refusal{404, "no daily message picture"};
        HttpResponse r;
        r.contentType = "image/png";
        r.body = std::move(png);
        r.headers.emplace_back("Cache-Control", "max-age=300");
        return r;
    });
}

}  // namespace tv::server

/*
 * Serves the server's live figures in two forms, as metrics for a scraper and as an HTML page for
 * a person. RegisterOpsEndpoints runs once at set-up: it registers gauges that read the game
 * server through callbacks, then loads the page template and the settings that the status route
 * keeps. Each status request copies that template and fills its {{name}} marks from the current
 * lobby state.
 */
#include "web/OpsEndpoints.h"

#include <fmt/format.h>

#include "core/Assets.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "game/GameServer.h"
#include "net/HttpServer.h"
#include "ops/Metrics.h"

namespace tv::server {

namespace {

// Works in a single pass over the input, so the ampersands it adds are not escaped again: "<a&b"
// becomes "&lt;a&amp;b".
std::string Escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

// Inserts the value as it is, markup included, so text such as a player or node name must go
// through Escaped first.
void Fill(std::string& page, std::string_view name, const std::string& value) {
    std::string mark = "{{" + std::string(name) + "}}";
    // The search resumes after the inserted value, so a value that contains its own mark cannot
    // make the loop run forever.
    for (size_t at = page.find(mark); at != std::string::npos; at = page.find(mark, at + value.size()))
        page.replace(at, mark.size(), value);
}

// Adds up the players of all nodes before halving. Two nodes with 3 players in a match each give 6
// / 2 = 3 matches, while halving per node would give 1 + 1 = 2.
size_t Matches(const std::vector<game::NodeSummary>& nodes) {
    size_t inMatch = 0;
    for (const auto& n : nodes) inMatch += n.InMatch;
    return inMatch / 2;
}

HttpResponse StatusPage(game::GameServer& game, const std::string& page, int refreshSeconds, size_t listed) {
    auto& state = game.State();
    auto nodes = state.Nodes();
    std::string nodeRows, idleRows;
    for (const auto& n : nodes)
        nodeRows += fmt::format("<tr><td>{}</td><td>{}</td><td>{}</td></tr>\n", Escaped(n.Node), n.Players, n.InMatch / 2);
    for (const auto& p : state.ListIdlePlayers(0, listed))
        idleRows += fmt::format("<tr><td>{}</td><td>{}</td></tr>\n", Escaped(p.Name), p.Level);
    std::string html = page;
    Fill(html, "store", state.Available() ? "" : "<p class=\"down\">The lobby store is unreachable: new players are refused.</p>");
    Fill(html, "refresh", std::to_string(refreshSeconds));
    Fill(html, "players", std::to_string(state.PlayerCount()));
    Fill(html, "matches", std::to_string(Matches(nodes)));
    Fill(html, "nodes", std::to_string(nodes.size()));
    Fill(html, "node_rows", nodeRows);
    Fill(html, "idle_rows", idleRows);
    // The first summary in the list is taken as this node's; an empty list shows "?".
    Fill(html, "this_node", Escaped(nodes.empty() ? "?" : nodes.front().Node));
    HttpResponse response;
    response.contentType = "text/html; charset=utf-8";
    // The figures are true only for the moment of the request, so no cache may keep the page.
    response.headers.push_back({"Cache-Control", "no-store"});
    response.body = std::move(html);
    return response;
}

}  // namespace

// The gauges and the status route hold a reference to the game server, so it must outlive both.
void RegisterOpsEndpoints(HttpServer& server, game::GameServer& game) {
    auto& metrics = ops::Registry::Get();
    ops::Counters();  // every server counter shows from the start, at 0
    metrics.SetGauge("tarvona_connections", "Open game and presence sockets on this node",
                     [&game] { return double(game.OpenConnections()); });
    metrics.SetGauge("tarvona_players_online", "Introduced players over every node",
                     [&game] { return double(game.State().PlayerCount()); });
    metrics.SetGauge("tarvona_nodes_alive", "Server nodes sharing the lobby state",
                     [&game] { return double(game.State().Nodes().size()); });
    metrics.SetGauge("tarvona_lobby_store_up", "1 while the lobby store answers",
                     [&game] { return game.State().Available() ? 1.0 : 0.0; });
    server.AddRoute("/metrics", [](const HttpRequest&) {
        HttpResponse response = HttpResponse::Text(200, ops::Registry::Get().Render());
        response.contentType = "text/plain; version=0.0.4; charset=utf-8";
        return response;
    });

    // Read once here and copied into the route, so a template edited later shows only after the
    // endpoints are registered again. A failed read is logged and the route is still added.
    std::string page;
    if (!Assets::ReadText(Assets::Path("server/status.html"), page))
        Log::Error("Error: cannot read the status page server/status.html");
    int refresh = std::max(1, Settings::GetInt("status_refresh_seconds", 5));
    // Clamped before the conversion, since a negative number turned into size_t would become a
    // huge limit.
    size_t listed = size_t(std::max(0, Settings::GetInt("status_listed_players", 20)));
    server.AddRoute("/status", [&game, page, refresh, listed](const HttpRequest&) {
        return StatusPage(game, page, refresh, listed);
    });
}

}  // namespace tv::server

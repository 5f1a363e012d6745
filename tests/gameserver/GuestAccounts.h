#pragma once
// Accounts of the real tarvona-server's player API for game-socket tests: a guest made by
// /api/guest, and an introduction that claims an id with the session meant to back it.
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "ServerProcess.h"
#include "WsTestClient.h"

namespace tv::test {

struct Account {
    std::string id, token;
};

// Nothing when the server makes no guest (yet).
inline std::optional<Account> TryGuest(const ServerProcess& server, const std::string& device) {
    auto answer = server.Post("/api/guest", R"({"androidId":")" + device + R"(","password":"pw-)" + device + R"("})",
                              "application/json");
    auto j = nlohmann::json::parse(answer.body, nullptr, false);
    if (answer.status != 200 || !j.is_object()) return std::nullopt;
    return Account{std::to_string(j["id"].get<int>()), j["token"].get<std::string>()};
}

// Empty fields, and a test failure, when the server makes no guest.
inline Account Guest(const ServerProcess& server, const std::string& device) {
    auto guest = TryGuest(server, device);
    EXPECT_TRUE(guest) << "no guest account for " << device;
    return guest.value_or(Account{});
}

// "p*gpd%" claiming `id`, with `token` (none when empty) as the session that should back it;
// the server's first answer.
inline std::optional<std::string> Claim(WsTestClient& c, const std::string& id, const std::string& name,
                                        const std::string& token,
                                        std::chrono::milliseconds timeout = std::chrono::seconds(3)) {
    auto profile = nlohmann::json::parse(WsTestClient::ProfileJson(id, name, 3));
    if (token.empty()) profile.erase("Tk");
    else profile["Tk"] = token;
    c.Send("p*gpd%" + profile.dump());
    return c.Receive(timeout);
}

}  // namespace tv::test

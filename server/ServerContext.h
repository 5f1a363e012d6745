#pragma once
// What the parts of tarvona-server share: the database, the login throttle, the sessions,
// the online wins.
#include <memory>
#include <string>

#include "core/sql/ConnectionPool.h"
#include "core/store/LoginThrottle.h"
#include "core/store/PlayerStore.h"

namespace tv::server {

class Sessions;
class OnlineWins;

struct ServerContext {
    sql::ConnectionPool* pool = nullptr;
    backend::LoginThrottle* throttle = nullptr;
    backend::PasswordHashCost hashCost;
    Sessions* sessions = nullptr;
    OnlineWins* onlineWins = nullptr;  // the referees' decided wins, for AddWin.php
};

}  // namespace tv::server

#pragma once
// What the parts of tarvona-server share: the database, the login throttle, the sessions.
#include <memory>
#include <string>

#include "backend/store/LoginThrottle.h"
#include "backend/store/PlayerStore.h"
#include "platform/sql/ConnectionPool.h"

namespace tv::server {

class Sessions;

struct ServerContext {
    sql::ConnectionPool* pool = nullptr;
    backend::LoginThrottle* throttle = nullptr;
    backend::PasswordHashCost hashCost;
    Sessions* sessions = nullptr;
};

}  // namespace tv::server

#pragma once
// The player database's schema, as numbered migrations for each engine (server/schema/
// mariadb/NNN_*.sql and sqlite/NNN_*.sql, built into the program). Migrate() applies those
// the database has not had yet, in order, and records each in `schema_version`; running it
// again changes nothing.
#include <vector>

#include "core/sql/Connection.h"

namespace tv::server {

struct Migration {
    int version;
    const char* name;
    const char* script;
};

// The migrations of one engine, in version order.
std::vector<Migration> MigrationsFor(sql::Engine engine);
// The highest version applied so far; 0 for an empty database.
int SchemaVersion(sql::Connection& connection);
int LatestSchemaVersion(sql::Engine engine);
// Applies what is missing; returns how many migrations ran. Throws sql::Error.
int Migrate(sql::Connection& connection);
// Whether every migration of this program has been applied.
bool IsCurrent(sql::Connection& connection);

}  // namespace tv::server

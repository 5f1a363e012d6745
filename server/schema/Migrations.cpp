/*
 * Compares the migrations built into the program with the rows of schema_version and runs the
 * difference. MigrationsFor supplies the sorted list, and the set of recorded versions, not the
 * highest one, decides what still has to run. SchemaVersion and IsCurrent only query the database,
 * while Migrate creates the version table when it is missing.
 */
#include "schema/Migrations.h"

#include <algorithm>
#include <set>

#include "core/DateTime.h"
#include "core/Log.h"

namespace tv::server {

// Generated from the .sql files at build time.
extern const Migration kMariaDbMigrations[];
extern const int kMariaDbMigrationsCount;
extern const Migration kSqliteMigrations[];
extern const int kSqliteMigrationsCount;

std::vector<Migration> MigrationsFor(sql::Engine engine) {
    std::vector<Migration> out;
    if (engine == sql::Engine::MariaDb)
        out.assign(kMariaDbMigrations, kMariaDbMigrations + kMariaDbMigrationsCount);
    else
        out.assign(kSqliteMigrations, kSqliteMigrations + kSqliteMigrationsCount);
    // Migrate runs the list front to back and LatestSchemaVersion reads its last entry, so both
    // depend on this order.
    std::sort(out.begin(), out.end(), [](const Migration& a, const Migration& b) { return a.version < b.version; });
    return out;
}

int LatestSchemaVersion(sql::Engine engine) {
    auto all = MigrationsFor(engine);
    return all.empty() ? 0 : all.back().version;
}

namespace {
void EnsureVersionTable(sql::Connection& c) {
    c.ExecuteScript(
        "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL PRIMARY KEY, name VARCHAR(255) NOT NULL, "
        "applied VARCHAR(32) NOT NULL);");
}
}  // namespace

int SchemaVersion(sql::Connection& c) {
    // The table is looked up in the engine's catalogue first, because selecting from a missing
    // table would be an SQL error rather than version 0.
    if (!c.IsOpen()) c.Open();
    bool exists;
    if (c.Kind() == sql::Engine::Sqlite)
        exists = c.Query("SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'schema_version'").Count() > 0;
    else
        exists = c.Query("SELECT table_name FROM information_schema.tables WHERE table_schema = DATABASE() AND "
                         "table_name = 'schema_version'")
                     .Count() > 0;
    if (!exists) return 0;
    auto rows = c.Query("SELECT MAX(version) AS v FROM schema_version");
    // MAX over an empty table still gives one row, holding NULL, so the null test is what catches
    // a table without records.
    if (!rows.Next() || rows.IsNull("v")) return 0;
    return rows.GetInt("v");
}

int Migrate(sql::Connection& c) {
    if (!c.IsOpen()) c.Open();
    EnsureVersionTable(c);
    // Every migration not recorded yet, by number, so that one numbered below the highest
    // applied (from a branch merged later) still runs.
    std::set<int> applied;
    auto rows = c.Query("SELECT version FROM schema_version");
    while (rows.Next()) applied.insert(rows.GetInt("version"));
    int ran = 0;
    for (const Migration& m : MigrationsFor(c.Kind())) {
        if (applied.count(m.version)) continue;
        Log::Infof("schema: applying {} {}", m.version, m.name);
        c.ExecuteScript(m.script);
        // Recorded only after the script has run: if the script throws, its version stays
        // unrecorded and the next Migrate tries it again.
        c.Execute("INSERT INTO schema_version (version, name, applied) VALUES (@v, @n, @t)",
                  {{"v", m.version}, {"n", m.name}, {"t", UtcDateTime()}});
        applied.insert(m.version);
        ++ran;
    }
    return ran;
}

bool IsCurrent(sql::Connection& c) {
    // Opens the connection if needed and leaves early when schema_version is missing, which the
    // query below could not survive.
    if (SchemaVersion(c) == 0) return false;
    std::set<int> applied;
    auto rows = c.Query("SELECT version FROM schema_version");
    while (rows.Next()) applied.insert(rows.GetInt("version"));
    // With 1, 2 and 4 recorded and 3 in the program, SchemaVersion gives 4 but this finds 3
    // missing and answers false.
    for (const Migration& m : MigrationsFor(c.Kind()))
        if (!applied.count(m.version)) return false;
    return true;
}

}  // namespace tv::server

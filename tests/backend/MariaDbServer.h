#pragma once
// A throw-away MariaDB server for tests: a fresh data directory under /tmp, `mariadbd` on
// loopback on a free port as the current user, stopped by its process id at the end. When
// mariadb-server is missing, scripts/install-deps is run first. Each test program that
// asks for it gets its own server, so ctest -j can run them side by side.
#include <memory>
#include <string>
#include <vector>

#include "core/sql/Connection.h"

namespace tv::test {

// What the test servers (MariaDB, Redis) share: a free loopback port, a program started with
// its output appended to `logFile` (its pid, or -1), a program run to its end (its exit
// status), whether a program is installed, and scripts/install-deps.
int FreePort();
int Spawn(const std::vector<std::string>& args, const std::string& logFile);
int Run(const std::vector<std::string>& args, const std::string& logFile);
bool Have(const char* program);
void InstallDeps();

class MariaDbServer {
public:
    // The server of this process, started on first use; null (with Reason()) when it cannot
    // start.
    static MariaDbServer* Get();
    static const std::string& Reason();

    ~MariaDbServer();
    int Port() const { return m_Port; }
    int Pid() const { return m_Pid; }
    // A URL of a new, empty database on this server (root login).
    std::string NewDatabase();

private:
    MariaDbServer() = default;
    bool Start(std::string& why);

    std::string m_Dir;
    int m_Port = 0;
    int m_Pid = 0;
    int m_Databases = 0;
};

// A new, empty database of `engine` for one test: an SQLite file in a folder of this process
// (removed at exit), or a database on this process's MariaDB server. Empty, with the reason
// in `why`, when MariaDB cannot start.
std::string NewTestDatabase(sql::Engine engine, std::string* why = nullptr);
// "Sqlite" or "MariaDb", to name the cases of a test run on each engine.
inline const char* EngineName(sql::Engine engine) { return engine == sql::Engine::Sqlite ? "Sqlite" : "MariaDb"; }

}  // namespace tv::test

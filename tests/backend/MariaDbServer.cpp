/*
 * Hands each test an empty database, either a new SQLite file or a new database on a MariaDB
 * server that this process starts at most once. NewTestDatabase picks the engine; for MariaDB it
 * goes through Get, whose first call installs, starts and identifies the server, and whose later
 * calls return the same result, a failure included. Start builds on the small process helpers,
 * which other test servers can use too. Exit handlers stop the server and remove the folders.
 */
#include "MariaDbServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <mutex>
#include <thread>
#include <vector>

#include "core/sql/Connection.h"

extern char** environ;

namespace tv::test {

namespace fs = std::filesystem;

namespace {
// Kept outside the server object because a failed Start destroys that object while the reason must
// still be readable.
std::string g_Reason;
}  // namespace

// Binding to port 0 makes the kernel choose a free port, which getsockname then reads. The socket
// is closed before returning, so the port isn't reserved and another process may take it; callers
// must be ready to try again. Returns 0 on failure.
int FreePort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    int port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(s);
    return port;
}

// The argument pointers borrow the strings in `args`, which must hold at least the program name.
// The caller owns the child and has to wait for it, or it stays a zombie.
int Spawn(const std::vector<std::string>& args, const std::string& logFile) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // Has to follow the open action: error output becomes a copy of the already redirected
    // standard output, so both streams append to one log.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

int Run(const std::vector<std::string>& args, const std::string& logFile) {
    int pid = Spawn(args, logFile);
    if (pid < 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // A program ended by a signal has no exit status and gives -1, the same as one that couldn't
    // be started.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool Have(const char* program) {
    // Fixed folders are searched instead of PATH, which often lacks the sbin folders for ordinary
    // users.
    for (const char* dir : {"/usr/sbin/", "/usr/bin/", "/sbin/", "/bin/"})
        if (access((std::string(dir) + program).c_str(), X_OK) == 0) return true;
    return false;
}

void InstallDeps() {
    std::string deps = fs::path(TARVONA_ASSET_DIR).parent_path() / "scripts/install-deps";
    // The result is dropped; Start looks for the server program again afterwards.
    Run({"bash", deps}, "/dev/null");
}

namespace {

std::string UserName() {
    const char* u = std::getenv("USER");
    // The effective choice for root comes before USER, which can still name someone else in a root
    // shell.
    if (getuid() == 0) return "root";
    return u ? u : "root";
}

std::unique_ptr<MariaDbServer> g_Server;

// Small for tests; benchmarks with a million rows ask for more (TARVONA_TEST_MARIADB_POOL).
std::string BufferPool() {
    const char* v = std::getenv("TARVONA_TEST_MARIADB_POOL");
    return v && *v ? v : "24M";
}

// The end of a log file, for a failure message (the folder goes when the fixture does).
std::string Tail(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    // A log of 4000 bytes gives bytes 2500 to 3999; one of 1500 or fewer is returned whole.
    return text.size() > 1500 ? text.substr(text.size() - 1500) : text;
}

}  // namespace

const std::string& MariaDbServer::Reason() { return g_Reason; }

// Threads that arrive during the first start wait for it. A failed start isn't repeated: the
// pointer stays null, and the destructor run by reset() removes the half-made folder after Start
// has copied the end of the log into the reason.
MariaDbServer* MariaDbServer::Get() {
    static std::once_flag once;
    std::call_once(once, [] {
        g_Server.reset(new MariaDbServer());
        if (!g_Server->Start(g_Reason)) g_Server.reset();
        // Stopped when the program ends, also when a test fails.
        std::atexit([] { g_Server.reset(); });
    });
    return g_Server.get();
}

bool MariaDbServer::Start(std::string& why) {
    if (!Have("mariadbd") || !Have("mariadb-install-db")) {
        InstallDeps();
        if (!Have("mariadbd")) {
            why = "mariadb-server is not installed and scripts/install-deps could not install it";
            return false;
        }
    }
    std::string log, tmp;
    std::string user = UserName();
    // Several test programs set up servers at once; an install that fails under that load
    // is tried again in a fresh folder before the tests give up.
    bool installed = false;
    for (int attempt = 0; attempt < 3 && !installed; ++attempt) {
        std::error_code ec;
        if (!m_Dir.empty()) fs::remove_all(m_Dir, ec);
        // mkdtemp overwrites the X characters in place, so each attempt needs this fresh copy of
        // the pattern.
        char dir[] = "/tmp/tarvona-mariadb-XXXXXX";
        if (!mkdtemp(dir)) {
            why = "cannot make a data directory";
            return false;
        }
        m_Dir = dir;
        log = m_Dir + "/server.log";
        // A private temporary folder: servers sharing /tmp collide on their temporary tables.
        tmp = m_Dir + "/tmp";
        fs::create_directories(tmp);
        installed = Run({"mariadb-install-db", "--no-defaults", "--datadir=" + m_Dir + "/data", "--user=" + user,
                         "--auth-root-authentication-method=normal", "--skip-test-db", "--innodb-log-file-size=8M",
                         "--tmpdir=" + tmp},
                        log) == 0;
        if (!installed) {
            why = "mariadb-install-db failed: " + Tail(log);
            // The pause grows with each failure: 200, 400, then 600 ms.
            std::this_thread::sleep_for(std::chrono::milliseconds(200 * (attempt + 1)));
        }
    }
    if (!installed) return false;
    for (int attempt = 0; attempt < 5; ++attempt) {
        // A new port for each attempt, because the last one may have been taken between FreePort
        // and the server's own bind.
        m_Port = FreePort();
        // The server accepts --no-defaults only as its first option; it keeps the machine's own
        // configuration files out of the test.
        m_Pid = Spawn({"mariadbd", "--no-defaults", "--datadir=" + m_Dir + "/data", "--port=" + std::to_string(m_Port),
                       "--bind-address=127.0.0.1", "--socket=" + m_Dir + "/sock", "--pid-file=" + m_Dir + "/pid",
                       "--user=" + user, "--tmpdir=" + tmp, "--skip-log-bin", "--skip-name-resolve", "--innodb-log-file-size=8M",
                       "--innodb-buffer-pool-size=" + BufferPool(), "--innodb-flush-log-at-trx-commit=2"},
                      log);
        if (m_Pid <= 0) break;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            // Checks without blocking whether the child has exited, and reaps it if so. Clearing
            // m_Pid then matters, since the destructor would otherwise signal a process id that
            // may have been reused.
            if (waitpid(m_Pid, &status, WNOHANG) == m_Pid) {
                m_Pid = 0;  // exited: the port may have been taken; try another
                break;
            }
            try {
                auto c = sql::Connection::Create("mysql://root@127.0.0.1:" + std::to_string(m_Port) + "/mysql");
                c->Open();
                // Another test program's server may have taken the port first and answers
                // in ours' place; only our own data directory says the server is ours.
                auto rows = c->Query("SELECT VARIABLE_VALUE AS dir FROM information_schema.GLOBAL_VARIABLES "
                                     "WHERE VARIABLE_NAME = 'DATADIR'");
                std::string dir = rows.Next() ? rows.GetText("dir") : std::string();
                // Both paths are normalised before comparing, so differences such as doubled
                // slashes don't make our own server look foreign.
                if (fs::path(dir).lexically_normal() == fs::path(m_Dir + "/data/").lexically_normal()) return true;
                kill(m_Pid, SIGKILL);
                waitpid(m_Pid, &status, 0);
                m_Pid = 0;
                break;
            } catch (const sql::Error&) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
        // A child still alive here used up its 60 seconds, so no other port is tried; the
        // destructor stops it. Another attempt is made only when the child is gone.
        if (m_Pid > 0) break;
    }
    why = "mariadbd did not start: " + Tail(log);
    return false;
}

// Gives the server up to 300 × 50 ms = 15 s to shut down, then kills it. If the loop has already
// reaped the child, the next waitpid returns -1 and not 0, so the kill is skipped. The folder is
// removed after the process has ended.
MariaDbServer::~MariaDbServer() {
    if (m_Pid > 0) {
        kill(m_Pid, SIGTERM);
        int status = 0;
        for (int i = 0; i < 300 && waitpid(m_Pid, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (waitpid(m_Pid, &status, WNOHANG) == 0) {
            kill(m_Pid, SIGKILL);
            waitpid(m_Pid, &status, 0);
        }
    }
    std::error_code ec;
    if (!m_Dir.empty()) fs::remove_all(m_Dir, ec);
}

std::string MariaDbServer::NewDatabase() {
    // The counter makes names unique within this server, and the server belongs to this process
    // alone, so parallel test programs can't clash.
    std::string name = "tvtest_" + std::to_string(++m_Databases);
    auto c = sql::Connection::Create("mysql://root@127.0.0.1:" + std::to_string(m_Port) + "/mysql");
    c->Open();
    c->ExecuteScript("DROP DATABASE IF EXISTS " + name + "; CREATE DATABASE " + name +
                     " CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;");
    return "mysql://root@127.0.0.1:" + std::to_string(m_Port) + "/" + name;
}

std::string NewTestDatabase(sql::Engine engine, std::string* why) {
    if (engine == sql::Engine::MariaDb) {
        auto* server = MariaDbServer::Get();
        if (!server) {
            if (why) *why = MariaDbServer::Reason();
            return {};
        }
        return server->NewDatabase();
    }
    static int n = 0;
    // Made on first use, with the process id in its name to keep parallel programs apart. The exit
    // handler is a plain function pointer and can't capture, so it builds the same path again.
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("tarvona-testdb-" + std::to_string(getpid()));
        fs::create_directories(d);
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(fs::temp_directory_path() / ("tarvona-testdb-" + std::to_string(getpid())), ec);
        });
        return d;
    }();
    fs::path file = dir / ("db" + std::to_string(++n) + ".sqlite");
    // Removes a file left by an earlier process that had the same id, so the database starts
    // empty.
    fs::remove(file);
    return "sqlite:" + file.string();
}

}  // namespace tv::test

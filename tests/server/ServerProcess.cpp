/*
 * Runs tarvona-server as a child process and talks HTTP to it over loopback sockets. The
 * constructor makes a temporary directory, spawns the server with its output in a log there, and
 * polls the port file and /health until the server answers, exits or 30 seconds pass. Only an
 * answer sets m_Port, which Ok tests. Post, Get and Raw each open a new connection through
 * Exchange. Stop ends the child and clears m_Pid, so the destructor can call it again before
 * removing the directory.
 */
#include "ServerProcess.h"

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
#include <thread>
#include <vector>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace tv::test {

namespace fs = std::filesystem;

namespace {

// Failures are not thrown: without a connection or a complete HTTP/1.1 header the result keeps
// status 0.
HttpResult Exchange(int port, const std::string& request) {
    HttpResult result;
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(uint16_t(port));
    // Each recv waits at most 10 seconds, so a silent server fails a test instead of hanging it.
    timeval tv{10, 0};
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(s);
        return result;
    }
    size_t sent = 0;
    while (sent < request.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE would
        // end the test program.
        ssize_t n = send(s, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;  // the server may answer (413) and close before all is sent
        sent += size_t(n);
    }
    std::string in;
    char buf[16384];
    for (;;) {
        ssize_t n = recv(s, buf, sizeof buf, 0);
        if (n <= 0) break;
        in.append(buf, size_t(n));
        size_t end = in.find("\r\n\r\n");
        if (end != std::string::npos) {
            // Stop at the end of the body (Content-Length), as the connection may stay open.
            std::string lower = in.substr(0, end);
            for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
            size_t cl = lower.find("content-length:");
            // 15 is the length of "content-length:", and stoul skips the space after it. With the
            // header ending at offset 100 and a length of 20, reading stops at 124 bytes, 4 of
            // them for the blank line.
            if (cl != std::string::npos && in.size() >= end + 4 + std::stoul(lower.substr(cl + 15))) break;
        }
    }
    close(s);
    size_t end = in.find("\r\n\r\n");
    if (in.rfind("HTTP/1.1 ", 0) != 0 || end == std::string::npos) return result;
    result.status = std::atoi(in.c_str() + 9);
    std::string head = in.substr(0, end);
    result.head = head;
    size_t ct = head.find("Content-Type: ");
    // When Content-Type is the last header no line end follows it; the count is then huge and
    // substr stops at the end of the head.
    if (ct != std::string::npos) result.contentType = head.substr(ct + 14, head.find("\r\n", ct) - ct - 14);
    result.body = in.substr(end + 4);
    return result;
}

}  // namespace

ServerProcess::ServerProcess(std::map<std::string, std::string> env, std::string db) {
    char dir[] = "/tmp/tarvona-server-test-XXXXXX";
    if (!mkdtemp(dir)) return;
    m_Dir = dir;
    if (db.empty()) db = "sqlite:" + m_Dir + "/players.db";
    std::string bin = std::string(TARVONA_BINARY_DIR) + "/server/tarvona-server";
    std::string portFile = m_Dir + "/port";
    std::vector<std::string> args = {bin, "--db", db, "--http-port", "0", "--port-file", portFile};
    std::vector<std::string> vars;
    // Inherited TARVONA_ variables are dropped so that settings in the developer's shell cannot
    // change a test.
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).rfind("TARVONA_", 0) != 0) vars.emplace_back(*e);
    // Cheap password hashes unless a test asks otherwise.
    env.try_emplace("PASSWORD_HASH_OPS", "1");
    // try_emplace keeps a value the test has passed, so these are only defaults.
    env.try_emplace("PASSWORD_HASH_MEM_KIB", "8");
    env.try_emplace("SERVER_NETWORK_THREADS", "2");
    env.try_emplace("SERVER_WORKER_THREADS", "4");
    for (auto& [k, v] : env) vars.push_back("TARVONA_" + k + "=" + v);
    // These arrays point into args and vars, which must not change until the spawn is done.
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& v : vars) envp.push_back(v.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::string log = m_Dir + "/server.log";
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Comes after the open so that stderr follows stdout into the log; in the other order it would
    // go to the test's own stdout.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    // The pid is unspecified after a failed spawn, so it is set back to 0, the mark for no
    // process.
    if (posix_spawn(&pid, bin.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    m_Pid = pid;
    if (!m_Pid) return;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        int status;
        // The server exited during start-up. It has been reaped here, so clearing m_Pid keeps Stop
        // from signalling a pid that may be reused.
        if (waitpid(m_Pid, &status, WNOHANG) == m_Pid) {
            m_Pid = 0;
            return;
        }
        std::ifstream in(portFile);
        int port = 0;
        // A missing or half-written port file only leads to another try, as a port counts once
        // /health answers on it.
        if (in >> port && port > 0 && Exchange(port, "GET /health HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n").status == 200) {
            m_Port = port;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

ServerProcess::~ServerProcess() {
    Stop();
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    if (!m_Dir.empty()) fs::remove_all(m_Dir, ec);
}

int ServerProcess::Stop() {
    if (!m_Pid) return -1;
    kill(m_Pid, SIGTERM);
    int status = 0;
    // Allows 200 waits of 25 ms, about 5 seconds, before SIGKILL.
    for (int i = 0; i < 200; ++i) {
        if (waitpid(m_Pid, &status, WNOHANG) == m_Pid) {
            m_Pid = 0;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    kill(m_Pid, SIGKILL);
    waitpid(m_Pid, &status, 0);
    m_Pid = 0;
    return -1;
}

std::string ServerProcess::ReadLog() const {
    std::ifstream in(m_Dir + "/server.log");
    std::stringstream ss;
    ss << in.rdbuf();
    // The file is read afresh each time, so a reference from Log changes with the next read.
    m_Log = ss.str();
    return m_Log;
}

const std::string& ServerProcess::Log() const {
    ReadLog();
    return m_Log;
}

HttpResult ServerProcess::Post(const std::string& path, const std::string& body, const std::string& contentType,
                               const std::string& extraHeaders) const {
    std::string req = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    if (!contentType.empty()) req += "Content-Type: " + contentType + "\r\n";
    // Inserted unchanged, so every extra header must bring its own CRLF.
    req += extraHeaders;
    req += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    return Exchange(m_Port, req);
}

HttpResult ServerProcess::Get(const std::string& path) const {
    return Exchange(m_Port, "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
}

HttpResult ServerProcess::Raw(const std::string& raw) const { return Exchange(m_Port, raw); }

}  // namespace tv::test

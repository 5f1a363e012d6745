/*
 * Runs a private redis-server as a child process and talks to it by shelling out to redis-cli.
 * Start() spawns the process and polls INFO until the reply carries the child's own process id;
 * Stop() ends and reaps it. Both steer by m_Pid, which is above zero only while a child is held,
 * and m_Port outlives Stop() so that the next Start() asks for the same port.
 */
#include "RedisServer.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "MariaDbServer.h"

namespace tv::test {

namespace fs = std::filesystem;

RedisServer::RedisServer() {
    char dir[] = "/tmp/tarvona-redis-XXXXXX";
    if (mkdtemp(dir)) m_Dir = dir;
}

RedisServer::~RedisServer() {
    Stop();
    std::error_code ec;
    if (!m_Dir.empty()) fs::remove_all(m_Dir, ec);
}

std::string RedisServer::Cli(const std::string& command) const {
    std::string out;
    std::string line = "redis-cli -h 127.0.0.1 -p " + std::to_string(m_Port) + " " + command + " 2>&1";
    if (FILE* pipe = popen(line.c_str(), "r")) {
        char buffer[512];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

bool RedisServer::Start() {
    if (m_Pid > 0) return true;
    if (m_Dir.empty()) {
        m_Reason = "cannot make a folder for redis-server";
        return false;
    }
    if (!Have("redis-server") || !Have("redis-cli")) {
        InstallDeps();
        if (!Have("redis-server")) {
            m_Reason = "redis-server is not installed and scripts/install-deps could not install it";
            return false;
        }
    }
    std::string log = m_Dir + "/server.log";
    // A restart keeps its port; a first start tries a few in case another program took one.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (m_Port == 0 || attempt > 0) m_Port = FreePort();
        m_Pid = Spawn({"redis-server", "--port", std::to_string(m_Port), "--bind", "127.0.0.1", "--dir", m_Dir,
                       "--save", "", "--appendonly", "no", "--pidfile", m_Dir + "/pid", "--daemonize", "no"},
                      log);
        if (m_Pid <= 0) break;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            // waitpid gives 0 while the child runs and its id once it has exited, which also reaps
            // it. Clearing m_Pid then keeps the kill below from hitting an id the system may have
            // given to another process.
            if (waitpid(m_Pid, &status, WNOHANG) == m_Pid) {
                m_Pid = 0;  // exited: the port was taken
                break;
            }
            // Only our own process id says the answering server is ours.
            std::string info = Cli("INFO server");
            // The trailing \r ends the number, so a child with id 123 does not accept a server
            // reporting 1234.
            if (info.find("process_id:" + std::to_string(m_Pid) + "\r") != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (m_Pid > 0) {
            kill(m_Pid, SIGKILL);
            waitpid(m_Pid, nullptr, 0);
            m_Pid = 0;
        }
    }
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    m_Reason = "redis-server did not start: " + text.str();
    return false;
}

void RedisServer::Stop() {
    if (m_Pid <= 0) return;
    kill(m_Pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 200 && waitpid(m_Pid, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    // If the loop already reaped the child, this call returns -1 rather than 0 and the SIGKILL is
    // skipped. Otherwise it comes after about 5 seconds (200 waits of 25 ms).
    if (waitpid(m_Pid, &status, WNOHANG) == 0) {
        kill(m_Pid, SIGKILL);
        waitpid(m_Pid, &status, 0);
    }
    m_Pid = 0;
}

}  // namespace tv::test

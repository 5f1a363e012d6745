#pragma once
// A throw-away redis-server for tests: its own folder under /tmp, loopback on a free port, no
// persistence, stopped by its process id. Installed through scripts/install-deps when missing.
// Stop() and Start() again keep the port, so a test can take Redis away and bring it back.
#include <string>

namespace tv::test {

class RedisServer {
public:
    RedisServer();
    ~RedisServer();
    RedisServer(const RedisServer&) = delete;
    RedisServer& operator=(const RedisServer&) = delete;

    // False (with Reason()) when it could not start.
    bool Start();
    void Stop();
    bool Running() const { return m_Pid > 0; }
    const std::string& Reason() const { return m_Reason; }
    int Port() const { return m_Port; }
    int Pid() const { return m_Pid; }
    std::string Url() const { return "redis://127.0.0.1:" + std::to_string(m_Port); }
    // Runs one command through redis-cli and returns its output.
    std::string Cli(const std::string& command) const;

private:
    std::string m_Dir;
    std::string m_Reason;
    int m_Port = 0;
    int m_Pid = 0;
};

}  // namespace tv::test

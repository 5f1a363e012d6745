#pragma once
// The real tarvona-server on loopback for tests: a free port (the server binds port 0 and
// writes the port it got), a fresh SQLite database, settings through TARVONA_* variables;
// waits until /health answers and stops the process by its id (SIGTERM) at the end.
#include <map>
#include <string>

namespace tv::test {

struct HttpResult {
    int status = 0;  // 0: no answer
    std::string body;
    std::string contentType;
    std::string head;  // the status line and the headers
};

class ServerProcess {
public:
    // `env`: extra settings as TARVONA_<KEY> variables; `db` empty: a new SQLite file.
    explicit ServerProcess(std::map<std::string, std::string> env = {}, std::string db = {});
    ~ServerProcess();
    bool Ok() const { return m_Port > 0; }
    int Port() const { return m_Port; }
    int Pid() const { return m_Pid; }
    const std::string& Log() const;  // the server's output so far (read on demand)
    std::string ReadLog() const;
    // SIGTERM and wait; returns the exit status (-1 when killed).
    int Stop();

    HttpResult Post(const std::string& path, const std::string& body, const std::string& contentType,
                    const std::string& extraHeaders = {}) const;
    HttpResult Get(const std::string& path) const;
    // Sends `raw` bytes as they are and reads the answer.
    HttpResult Raw(const std::string& raw) const;

private:
    std::string m_Dir;
    int m_Pid = 0;
    int m_Port = 0;
    mutable std::string m_Log;
};

}  // namespace tv::test

#pragma once
// A web server on loopback whose answers a test sets per script path.
#include <httplib.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace tv::test {

class WebStub {
public:
    WebStub() {
        auto handle = [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(m_Mutex);
            m_Asked[req.path] = req.body;
            auto it = m_Answers.find(req.path);
            if (it == m_Answers.end()) {
                res.status = 404;
                return;
            }
            res.status = it->second.first;
            res.set_content(it->second.second, req.path.ends_with(".png") ? "image/png" : "text/html");
        };
        m_Server.Post(".*", handle);
        m_Server.Get(".*", handle);
        m_Port = m_Server.bind_to_any_port("127.0.0.1");
        m_Thread = std::thread([this] { m_Server.listen_after_bind(); });
        while (!m_Server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ~WebStub() { Stop(); }
    void Stop() {
        if (!m_Thread.joinable()) return;
        m_Server.stop();
        m_Thread.join();
    }
    void Answer(const std::string& path, std::string body, int status = 200) {
        std::lock_guard lock(m_Mutex);
        m_Answers[path] = {status, std::move(body)};
    }
    // The form body of the last request for that path, or "-" when none came.
    std::string Asked(const std::string& path) {
        std::lock_guard lock(m_Mutex);
        auto it = m_Asked.find(path);
        return it == m_Asked.end() ? "-" : it->second;
    }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(m_Port) + "/"; }

private:
    httplib::Server m_Server;
    std::thread m_Thread;
    int m_Port = 0;
    std::mutex m_Mutex;
    std::map<std::string, std::pair<int, std::string>> m_Answers;
    std::map<std::string, std::string> m_Asked;
};

}  // namespace tv::test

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
            res.status = it->second.status;
            std::string type = req.path.ends_with(".png") ? "image/png" : "text/html";
            if (!it->second.cutOff) {
                res.set_content(it->second.body, type);
                return;
            }
            // Promises more than it sends, then closes the connection.
            res.set_content_provider(it->second.body.size() + 64, type,
                                     [body = it->second.body](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset > 0) return false;
                                         sink.write(body.data(), body.size());
                                         return true;
                                     });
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
        m_Answers[path] = {status, std::move(body), false};
    }
    // A 200 answer whose Content-Length promises more than `body`: the connection closes first.
    void AnswerCutOff(const std::string& path, std::string body) {
        std::lock_guard lock(m_Mutex);
        m_Answers[path] = {200, std::move(body), true};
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
    struct Reply {
        int status;
        std::string body;
        bool cutOff;
    };
    std::map<std::string, Reply> m_Answers;
    std::map<std::string, std::string> m_Asked;
};

}  // namespace tv::test

#pragma once
// Connections to one database for many threads: Acquire() lends an open connection (a new
// one when none is idle) and the lease gives it back. A lease whose work threw is dropped
// instead, so the next one starts from a fresh connection.
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/sql/Connection.h"

namespace tv::sql {

class ConnectionPool {
public:
    explicit ConnectionPool(Url url, size_t keepIdle = 16) : m_Url(std::move(url)), m_KeepIdle(keepIdle) {}

    class Lease {
    public:
        Lease(ConnectionPool& pool, std::unique_ptr<Connection> c) : m_Pool(&pool), m_Conn(std::move(c)) {}
        Lease(Lease&&) = default;
        ~Lease() {
            if (!m_Conn) return;
            if (m_Pool->m_OnLeaseEnd) m_Pool->m_OnLeaseEnd(std::chrono::steady_clock::now() - m_Start);
            m_Pool->Return(std::move(m_Conn), std::uncaught_exceptions() > m_Exceptions);
        }
        Connection& operator*() const { return *m_Conn; }
        Connection* operator->() const { return m_Conn.get(); }

    private:
        ConnectionPool* m_Pool;
        std::unique_ptr<Connection> m_Conn;
        int m_Exceptions = std::uncaught_exceptions();
        std::chrono::steady_clock::time_point m_Start = std::chrono::steady_clock::now();
    };

    // Told how long each lease held its connection: the database work of one use. Set before
    // the pool is shared.
    void OnLeaseEnd(std::function<void(std::chrono::steady_clock::duration)> observer) {
        m_OnLeaseEnd = std::move(observer);
    }

    // Throws Error when a new connection cannot be opened.
    Lease Acquire() {
        {
            std::lock_guard lock(m_Mutex);
            if (!m_Idle.empty()) {
                auto c = std::move(m_Idle.back());
                m_Idle.pop_back();
                if (c->IsOpen()) return Lease(*this, std::move(c));
            }
        }
        auto c = Connection::Create(m_Url);
        c->Open();
        return Lease(*this, std::move(c));
    }

    const Url& GetUrl() const { return m_Url; }

private:
    void Return(std::unique_ptr<Connection> c, bool failed) {
        if (failed || !c->IsOpen()) return;
        std::lock_guard lock(m_Mutex);
        if (m_Idle.size() < m_KeepIdle) m_Idle.push_back(std::move(c));
    }

    Url m_Url;
    size_t m_KeepIdle;
    std::mutex m_Mutex;
    std::vector<std::unique_ptr<Connection>> m_Idle;
    std::function<void(std::chrono::steady_clock::duration)> m_OnLeaseEnd;
};

}  // namespace tv::sql

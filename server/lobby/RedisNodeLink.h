#pragma once
// NodeLink over Redis publish/subscribe: each node listens on its own channel "tv:to:<node>"
// with one subscriber connection on a thread of its own, and publishes from one thread on
// one connection, so whatever this node sends arrives in the order it was sent. A message
// for a node that is not listening is lost, as that node's clients are.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "NodeLink.h"
#include "lobby/RedisClient.h"

namespace tv::server {

class RedisNodeLink final : public game::NodeLink {
public:
    RedisNodeLink(RedisAddress address, std::chrono::milliseconds timeout, std::string node);
    ~RedisNodeLink() override;

    const std::string& Self() const override { return m_Node; }
    void Send(const std::string& node, game::NodeMessage message) override;
    void Listen(std::function<void(game::NodeMessage)> handler, std::function<void()> tick) override;
    void RunAfter(std::chrono::milliseconds delay, std::function<void()> work) override;

    static std::string ChannelOf(const std::string& node) { return "tv:to:" + node; }

private:
    void PublishLoop();
    void SubscribeLoop();
    void RunDue();

    RedisAddress m_Address;
    std::chrono::milliseconds m_Timeout;
    std::string m_Node;
    RedisClient m_Publisher;
    std::atomic<bool> m_Stopping{false};

    std::mutex m_QueueLock;
    std::condition_variable m_QueueWake;
    std::deque<std::pair<std::string, std::string>> m_Queue;  // channel, text

    // Held while a handler runs, so Listen({}) returns only once none does.
    std::mutex m_HandlerLock;
    std::function<void(game::NodeMessage)> m_Handler;
    std::function<void()> m_Tick;

    std::mutex m_TimerLock;
    std::multimap<std::chrono::steady_clock::time_point, std::function<void()>> m_Timers;

    std::thread m_PublishThread;
    std::thread m_SubscribeThread;
};

}  // namespace tv::server

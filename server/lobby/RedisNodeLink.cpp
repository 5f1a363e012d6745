/*
 * Carries encoded messages between nodes on two threads. Send puts them in a queue that
 * PublishLoop empties in batches, and SubscribeLoop reads this node's channel and passes what
 * decodes to the handler. The subscribing thread also runs the tick and the work of RunAfter, all
 * under m_HandlerLock, so these callbacks never overlap. They must not call Listen, which takes
 * the same non-recursive lock, but may call Send and RunAfter.
 */
#include "lobby/RedisNodeLink.h"

#include <hiredis/hiredis.h>
#include <poll.h>

#include <string>
#include <utility>
#include <vector>

#include "core/Log.h"

namespace tv::server {

using game::NodeMessage;
using Clock = std::chrono::steady_clock;

namespace {
constexpr auto kTickEvery = std::chrono::milliseconds(500);
// Bounds how long a quiet connection keeps the subscribing thread from its tick, its timers and a
// look at m_Stopping.
constexpr int kPollMs = 50;
constexpr size_t kMaxBatch = 1024;
}  // namespace

RedisNodeLink::RedisNodeLink(RedisAddress address, std::chrono::milliseconds timeout, std::string node)
    : m_Address(address), m_Timeout(timeout), m_Node(std::move(node)), m_Publisher(std::move(address), timeout) {
    m_PublishThread = std::thread([this] { PublishLoop(); });
    m_SubscribeThread = std::thread([this] { SubscribeLoop(); });
}

RedisNodeLink::~RedisNodeLink() {
    m_Stopping = true;
    m_QueueWake.notify_all();
    m_PublishThread.join();
    m_SubscribeThread.join();
}

void RedisNodeLink::Send(const std::string& node, NodeMessage message) {
    message.FromNode = m_Node;
    {
        std::lock_guard lock(m_QueueLock);
        m_Queue.emplace_back(ChannelOf(node), message.Encode());
    }
    m_QueueWake.notify_one();
}

void RedisNodeLink::Listen(std::function<void(NodeMessage)> handler, std::function<void()> tick) {
    std::lock_guard lock(m_HandlerLock);
    m_Handler = std::move(handler);
    m_Tick = std::move(tick);
    if (!m_Handler) {
        // Clears work that may refer to the listener now leaving. RunDue lets go of m_TimerLock
        // before it takes m_HandlerLock, so this nesting cannot deadlock with it.
        std::lock_guard timers(m_TimerLock);
        m_Timers.clear();
    }
}

void RedisNodeLink::RunAfter(std::chrono::milliseconds delay, std::function<void()> work) {
    std::lock_guard lock(m_TimerLock);
    m_Timers.emplace(Clock::now() + delay, std::move(work));
}

void RedisNodeLink::PublishLoop() {
    bool failing = false;
    std::unique_lock lock(m_QueueLock);
    while (!m_Stopping) {
        m_QueueWake.wait(lock, [&] { return m_Stopping || !m_Queue.empty(); });
        if (m_Stopping) break;
        // Whatever has queued goes out in one pipelined round trip: a round trip per message
        // caps a node at what one connection's latency allows, far below its relay rate.
        std::vector<std::vector<std::string>> batch;
        // 2500 queued messages go out as batches of 1024, 1024 and 452.
        while (!m_Queue.empty() && batch.size() < kMaxBatch) {
            auto& [channel, text] = m_Queue.front();
            batch.push_back({"PUBLISH", std::move(channel), std::move(text)});
            m_Queue.pop_front();
        }
        // Send must not wait for a Redis round trip, so the lock is free while the batch travels.
        // A batch that fails is not queued again.
        lock.unlock();
        try {
            m_Publisher.Pipeline(batch);
            failing = false;
        } catch (const RedisError& e) {
            // One line per outage, not one per frame.
            if (!std::exchange(failing, true))
                Log::Errorf("Error: node {} loses its messages to other nodes until Redis answers: {}", m_Node,
                            e.what());
        }
        lock.lock();
    }
}

void RedisNodeLink::RunDue() {
    std::vector<std::function<void()>> due;
    {
        std::lock_guard lock(m_TimerLock);
        // upper_bound takes in a timer due exactly now; equal times keep the order in which they
        // were added.
        auto end = m_Timers.upper_bound(Clock::now());
        for (auto it = m_Timers.begin(); it != end; ++it) due.push_back(std::move(it->second));
        // Taken out before running, so that the work can call RunAfter without meeting a held
        // m_TimerLock.
        m_Timers.erase(m_Timers.begin(), end);
    }
    std::lock_guard lock(m_HandlerLock);
    if (!m_Handler) return;
    for (auto& work : due) work();
}

void RedisNodeLink::SubscribeLoop() {
    using Context = std::unique_ptr<redisContext, decltype(&redisFree)>;
    Context c(nullptr, redisFree);
    auto nextTick = Clock::now();
    bool downLogged = false;
    while (!m_Stopping) {
        if (Clock::now() >= nextTick) {
            nextTick = Clock::now() + kTickEvery;
            std::lock_guard lock(m_HandlerLock);
            if (m_Tick) m_Tick();
        }
        RunDue();
        if (!c) {
            // 1500 ms becomes 1 s and 500000 microseconds.
            timeval tv{long(m_Timeout.count() / 1000), long((m_Timeout.count() % 1000) * 1000)};
            c.reset(redisConnectWithTimeout(m_Address.Host.c_str(), m_Address.Port, tv));
            std::string channel = ChannelOf(m_Node);
            // %b takes the length, so a space in the node's name does not split the command.
            void* reply = c && !c->err ? redisCommand(c.get(), "SUBSCRIBE %b", channel.data(), channel.size()) : nullptr;
            if (!reply) {
                if (!downLogged) Log::Errorf("Error: node {} cannot listen for other nodes yet", m_Node);
                downLogged = true;
                c.reset();
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                continue;
            }
            freeReplyObject(reply);
            downLogged = false;
        }
        void* raw = nullptr;
        // One read can bring several messages, so the reader is emptied before the socket is
        // polled; otherwise a message already buffered would wait for the next bytes to arrive.
        if (redisGetReplyFromReader(c.get(), &raw) != REDIS_OK) {
            c.reset();
            continue;
        }
        if (!raw) {
            pollfd p{c->fd, POLLIN, 0};
            // A dropped context is connected and subscribed anew on the next turn.
            if (poll(&p, 1, kPollMs) > 0 && redisBufferRead(c.get()) != REDIS_OK) c.reset();
            continue;
        }
        std::unique_ptr<redisReply, void (*)(void*)> reply(static_cast<redisReply*>(raw), freeReplyObject);
        // ["message", channel, text]
        if (reply->type != REDIS_REPLY_ARRAY || reply->elements != 3 || reply->element[2]->type != REDIS_REPLY_STRING)
            continue;
        NodeMessage message;
        if (!NodeMessage::Decode(std::string_view(reply->element[2]->str, reply->element[2]->len), message)) continue;
        std::lock_guard lock(m_HandlerLock);
        if (m_Handler) m_Handler(std::move(message));
    }
}

}  // namespace tv::server

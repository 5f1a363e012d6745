#include "Connection.h"

#include <unistd.h>

#include <boost/asio/post.hpp>
#include <boost/beast/websocket.hpp>

#include "core/Log.h"
#include "net/Failures.h"
#include "ops/Metrics.h"

namespace tv::game {

namespace net = boost::asio;
namespace websocket = boost::beast::websocket;
using boost::system::error_code;

namespace {
// The same socket, bound to the io_context's own executor type.
Socket Rebind(net::io_context& context, net::ip::tcp::socket socket) {
    error_code ec;
    auto protocol = socket.local_endpoint(ec).protocol();
    if (ec) return Socket(context.get_executor());
    auto handle = socket.release(ec);
    if (ec) return Socket(context.get_executor());
    return Socket(context.get_executor(), protocol, handle);
}
}  // namespace

TextConnection::TextConnection(net::io_context& context, net::ip::tcp::socket socket,
                               const ConnectionLimits& limits, ConnectionTracker& tracker)
    : m_Context(&context),
      m_Ws(Rebind(context, std::move(socket))),
      m_Limits(limits),
      m_Tracker(tracker),
      m_Rate(limits.FramesPerSecond, limits.FrameBurst, FrameRateLimit::Clock::now()),
      m_OpenedMs(Now()),
      m_LastHeardMs(m_OpenedMs) {}

TextConnection::~TextConnection() = default;

template <class F>
void TextConnection::OnOwnThread(F work) {
    net::post(Context(), [self = shared_from_this(), work = std::move(work)]() mutable {
        // Posted before a move: on to the thread that serves the connection now.
        if (!self->Context().get_executor().running_in_this_thread()) return self->OnOwnThread(std::move(work));
        work();
    });
}

void TextConnection::Start(HttpRequest request) {
    m_Tracker.Add(shared_from_this());
    // The request lives on the heap only until the handshake.
    OnOwnThread([self = shared_from_this(), r = std::make_unique<HttpRequest>(std::move(request))]() mutable {
        self->Accept(std::move(r));
    });
}

void TextConnection::Accept(std::unique_ptr<HttpRequest> request) {
    // Beast times the opening and closing handshakes; silence and the introduction deadline
    // are watched by the tracker's sweep (Sweep), so an idle connection waits on no timer.
    websocket::stream_base::timeout timeouts;
    timeouts.handshake_timeout = m_Limits.CloseTimeout;
    timeouts.idle_timeout = websocket::stream_base::none();
    timeouts.keep_alive_pings = false;
    m_Ws.set_option(timeouts);
    m_Ws.control_callback([this](websocket::frame_type, boost::beast::string_view) { Heard(); });
    m_Ws.auto_fragment(false);
    m_Ws.read_message_max(0);  // the reads below enforce the frame limit themselves
    HttpRequest& r = *request;
    m_Ws.async_accept(r, [self = shared_from_this(), request = std::move(request)](error_code ec) mutable {
        request.reset();
        self->m_Open = !ec;
        self->Heard();
        if (ec) {
            self->Fail(ec, "the opening handshake");
            return self->End();
        }
        self->ReadSome();
    });
}

void TextConnection::ReadSome() {
    // A waiting read holds only a small buffer; a longer message is read in more steps.
    size_t have = m_Message.size();
    size_t room = m_Limits.MaxFrameBytes + 1 - have;
    if (have == 0) room = std::min<size_t>(room, 128);
    m_Message.resize(have + room);
    // Read into prepared space (the buffer-sequence form): the dynamic-buffer form sizes its
    // read from the frame header and trips over some hostile frame sequences.
    m_Ws.async_read_some(net::buffer(m_Message.data() + have, room), [self = shared_from_this(), have](error_code ec, size_t got) {
        self->m_Message.resize(have + got);
        self->OnRead(ec);
    });
}

void TextConnection::OnRead(error_code ec) {
    if (ec == websocket::error::closed) m_ClosedOnPurpose = true;
    if (ec) {
        Fail(ec, "a read");
        return End();
    }
    bool tooLarge = m_Message.size() > m_Limits.MaxFrameBytes;
    if (!tooLarge && !m_Ws.is_message_done()) return ReadSome();
    Heard();
    try {
        // While closing, whatever still arrives is read and thrown away.
        if (!m_Draining) {
            if (tooLarge) {
                ops::Counters().DroppedTooLarge.Add();
                CloseWithNotice("a frame over the size limit");
            } else if (!m_Ws.got_text()) {
                ops::Counters().DroppedBinary.Add();
                CloseWithNotice("a binary frame");
            } else if (!m_Rate.Take(FrameRateLimit::Clock::now())) {
                ops::Counters().DroppedRate.Add();
                CloseWithNotice("more frames than the rate limit");
            } else {
                m_InHandler = true;
                HandleText(std::move(m_Message));  // read straight into the frame the rules take
                m_InHandler = false;
            }
        }
    } catch (const std::exception& ex) {
        m_InHandler = false;
        Log::Errorf("Error: a connection ended with {}", ex.what());
        Abort(nullptr);
        return End();
    }
    // An idle connection keeps no more than the next read's small buffer.
    m_Message.clear();
    if (m_Message.capacity() > 128) m_Message.shrink_to_fit();
    if (m_MoveTarget) return FinishMove();
    ReadSome();
}

bool TextConnection::MoveTo(net::io_context& target) {
    if (!Context().get_executor().running_in_this_thread() || !m_InHandler) return false;
    if (m_MoveTarget) {  // a second partner tried in the same message
        m_MoveTarget = &target;
        return true;
    }
    if (&target == &Context() || !m_Open || m_Ended || m_Draining || m_PingInFlight) return false;
    std::lock_guard lock(m_QueueLock);
    if (m_Writing || m_Closing) return false;
    m_Writing = true;  // held for the move: frames queued meanwhile wait for the new thread
    m_MoveTarget = &target;
    return true;
}

// No operation of the connection is in flight: the socket leaves this thread's reactor for
// the target's, and reading and writing go on there.
void TextConnection::FinishMove() {
    net::io_context* target = std::exchange(m_MoveTarget, nullptr);
    if (target != &Context()) {
        error_code ec;
        auto& socket = m_Ws.next_layer();
        auto protocol = socket.local_endpoint(ec).protocol();
        Socket moved(target->get_executor());
        if (!ec) {
            auto handle = socket.release(ec);
            if (ec) {
                Fail(ec, "a move to another thread");
                return End();
            }
            moved.assign(protocol, handle, ec);
            if (ec) {
                ::close(handle);
                Fail(ec, "a move to another thread");
                return End();
            }
            socket = std::move(moved);
            m_Context.store(target, std::memory_order_release);
        }
        // Without its endpoint the socket is broken already: the next read says so, here.
    }
    OnOwnThread([this, self = shared_from_this()] {
        if (m_Ended) return;
        WriteNext();
        ReadSome();
    });
}

void TextConnection::End() {
    {
        std::lock_guard lock(m_QueueLock);
        m_Closing = true;
        m_Pending.clear();
    }
    m_Ended = true;
    if (m_CloseTimer) m_CloseTimer->cancel();
    error_code ignored;
    m_Ws.next_layer().close(ignored);
    HandleClosed(!m_ClosedOnPurpose);
    m_Tracker.Remove(this);
}

int64_t TextConnection::Now() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(FrameRateLimit::Clock::now().time_since_epoch()).count();
}

void TextConnection::Heard() {
    m_LastHeardMs.store(Now(), std::memory_order_relaxed);
    m_Pinged.store(false, std::memory_order_relaxed);
}

void TextConnection::Sweep(int64_t nowMs) {
    if (m_Draining) return;
    if (!m_IntroChecked && nowMs - m_OpenedMs >= m_Limits.IntroductionTimeout.count()) {
        m_IntroChecked = true;
        OnOwnThread([self = shared_from_this()] {
            if (self->m_Open && !self->Introduced()) self->CloseWithNotice("no introduction in time");
        });
    }
    int64_t silent = nowMs - m_LastHeardMs.load(std::memory_order_relaxed);
    if (silent >= m_Limits.IdleTimeout.count()) {
        OnOwnThread([self = shared_from_this()] { self->Abort("it stopped answering pings"); });
    } else if (silent >= m_Limits.IdleTimeout.count() / 2 && !m_Pinged.exchange(true)) {
        OnOwnThread([self = shared_from_this()] {
            if (!self->m_Open || self->m_Ended || self->m_Draining) return;
            self->m_PingInFlight = true;
            self->m_Ws.async_ping({}, [self](error_code ec) {
                self->m_PingInFlight = false;
                if (ec) self->Fail(ec, "a ping");
            });
        });
    }
}

void TextConnection::SendText(std::string frame) {
    bool start = false;
    bool tooSlow = false;
    {
        std::lock_guard lock(m_QueueLock);
        if (m_Closing) return;
        if (m_Queued.load(std::memory_order_relaxed) >= m_Limits.MaxQueuedFrames) {
            m_Closing = true;
            m_ClosedOnPurpose = true;
            tooSlow = true;
        } else {
            m_Pending.push_back(std::move(frame));
            m_Queued.fetch_add(1, std::memory_order_relaxed);
            start = !m_Writing;
            m_Writing = true;
        }
    }
    if (tooSlow) {
        OnOwnThread([self = shared_from_this()] { self->Abort("too slow: its outgoing queue is full"); });
        return;
    }
    bool here = Context().get_executor().running_in_this_thread();
    if (!here) ops::Counters().FramesAcrossThreads.Add();
    if (!start) return;
    if (here)
        WriteNext();
    else
        OnOwnThread([self = shared_from_this()] { self->WriteNext(); });
}

void TextConnection::RunOnOwnThread(std::function<void()> work) {
    OnOwnThread([self = shared_from_this(), work = std::move(work)] {
        if (!self->m_Ended) work();
    });
}

void TextConnection::RunAfter(std::chrono::milliseconds delay, std::function<void()> work) {
    RunOnOwnThread([weak = weak_from_this(), delay, work = std::move(work)]() mutable {
        auto self = weak.lock();
        if (!self) return;
        auto timer = std::make_shared<Timer>(self->Context().get_executor());
        timer->expires_after(delay);
        // The timer stays with the thread it was made on; the work goes where the connection is.
        timer->async_wait([weak, timer, work = std::move(work)](error_code ec) mutable {
            if (auto self = weak.lock(); !ec && self) self->RunOnOwnThread(std::move(work));
        });
    });
}

void TextConnection::CloseWithNotice(std::string reason) {
    bool start = false;
    {
        std::lock_guard lock(m_QueueLock);
        if (m_Closing) return;
        m_Closing = true;
        m_ClosedOnPurpose = true;
        m_CloseAfterWrites = true;
        m_Pending.push_back(DropNotice());
        m_Queued.fetch_add(1, std::memory_order_relaxed);
        start = !m_Writing;
        m_Writing = true;
    }
    m_Draining = true;
    if (!reason.empty()) Log::Infof("Dropping a {} client: {}", Kind(), reason);
    OnOwnThread([self = shared_from_this(), start] {
        if (self->m_Ended) return;
        if (!self->m_Open) {  // still in the opening handshake: nothing can be sent yet
            self->Abort(nullptr);
            return;
        }
        self->m_CloseTimer = std::make_unique<Timer>(self->m_Ws.get_executor());
        self->m_CloseTimer->expires_after(self->m_Limits.CloseTimeout);
        self->m_CloseTimer->async_wait([weak = self->weak_from_this()](error_code wait) {
            if (auto s = weak.lock(); s && !wait) s->Abort("closing timed out");
        });
        if (start) self->WriteNext();
    });
}

void TextConnection::WriteNext() {
    if (m_BatchNext >= m_Batch.size()) {
        m_Batch.clear();
        m_BatchNext = 0;
        bool close = false;
        {
            std::lock_guard lock(m_QueueLock);
            if (m_Pending.empty()) {
                m_Writing = false;
                close = m_CloseAfterWrites;
                m_CloseAfterWrites = false;
            } else {
                std::swap(m_Batch, m_Pending);
            }
        }
        if (m_Batch.empty()) {
            if (close) BeginClose();
            return;
        }
    }
    if (m_Ended) return;
    m_Ws.async_write(net::buffer(m_Batch[m_BatchNext]),
                     [self = shared_from_this()](error_code ec, size_t) {
                         self->m_Queued.fetch_sub(1, std::memory_order_relaxed);
                         ++self->m_BatchNext;
                         if (ec) {
                             self->Fail(ec, "a write");
                             return;
                         }
                         self->WriteNext();
                     });
}

void TextConnection::BeginClose() {
    if (m_Ended) return;
    m_Ws.async_close(websocket::close_code::normal, [self = shared_from_this()](error_code ec) {
        if (ec) self->Fail(ec, "the closing handshake");
    });
}

void TextConnection::Fail(error_code ec, const char* what) {
    // Once the connection is closing, later errors are echoes of that close.
    if (!m_Draining) server::Fail(ec, fmt::format("{} client", Kind()), what);
    Abort(nullptr);
}

void TextConnection::Abort(const char* why) {
    {
        std::lock_guard lock(m_QueueLock);
        m_Closing = true;
        m_Pending.clear();
    }
    m_Draining = true;
    if (why) Log::Infof("Dropping a {} client: {}", Kind(), why);
    error_code ignored;
    m_Ws.next_layer().shutdown(Socket::shutdown_both, ignored);
    m_Ws.next_layer().close(ignored);
}

void ConnectionTracker::Add(const std::shared_ptr<TextConnection>& c) {
    std::lock_guard lock(m_Lock);
    m_Live[c.get()] = c;
}

void ConnectionTracker::Remove(TextConnection* c) {
    std::lock_guard lock(m_Lock);
    m_Live.erase(c);
    if (m_Live.empty()) m_Empty.notify_all();
}

std::vector<std::shared_ptr<TextConnection>> ConnectionTracker::Snapshot() {
    std::lock_guard lock(m_Lock);
    std::vector<std::shared_ptr<TextConnection>> out;
    out.reserve(m_Live.size());
    for (auto& [raw, weak] : m_Live)
        if (auto c = weak.lock()) out.push_back(std::move(c));
    return out;
}

size_t ConnectionTracker::Count() {
    std::lock_guard lock(m_Lock);
    return m_Live.size();
}

ConnectionTracker::ConnectionTracker(std::chrono::milliseconds sweepEvery) : m_SweepEvery(sweepEvery) {
    m_Sweeper = std::thread([this] {
        std::unique_lock lock(m_Lock);
        while (!m_Stopping) {
            m_Wake.wait_for(lock, m_SweepEvery, [&] { return m_Stopping; });
            if (m_Stopping) break;
            std::vector<std::shared_ptr<TextConnection>> live;
            live.reserve(m_Live.size());
            for (auto& [raw, weak] : m_Live)
                if (auto c = weak.lock()) live.push_back(std::move(c));
            lock.unlock();
            int64_t now = TextConnection::Now();
            for (auto& c : live) c->Sweep(now);
            live.clear();
            lock.lock();
        }
    });
}

ConnectionTracker::~ConnectionTracker() {
    {
        std::lock_guard lock(m_Lock);
        m_Stopping = true;
    }
    m_Wake.notify_all();
    m_Sweeper.join();
}

bool ConnectionTracker::WaitUntilEmpty(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_Lock);
    return m_Empty.wait_for(lock, timeout, [&] { return m_Live.empty(); });
}

}  // namespace tv::game

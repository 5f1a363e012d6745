/*
 * Runs a WebSocket connection from its handshake to the closed socket as callbacks on one
 * io_context thread, while a tracker sweeps the live ones from its own thread. Bytes pass from
 * OnReadable through Take, TakeFrames and TakeFrame to TakeMessage, which hands text to
 * HandleText. Outgoing frames gather in m_Pending under m_QueueLock and WriteNext drains them in
 * batches; whoever turns m_Writing on owes the call to WriteNext. Closing has two steps:
 * QueueClose or Abort stops new frames, then End, reached through the read chain, calls
 * HandleClosed and leaves the tracker.
 */
#include "Connection.h"

#include <unistd.h>

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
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
    // The protocol is read before release() gives the descriptor up, since assigning it to the new
    // socket needs both. On failure the result is an unopened socket, so the handshake on it fails
    // and ends the connection the usual way.
    error_code ec;
    auto protocol = socket.local_endpoint(ec).protocol();
    if (ec) return Socket(context.get_executor());
    auto handle = socket.release(ec);
    if (ec) return Socket(context.get_executor());
    return Socket(context.get_executor(), protocol, handle);
}

// One read's worth for every connection of a thread: a connection itself keeps only the
// bytes of a frame that has not fully arrived.
constexpr size_t kScratchBytes = 64 * 1024;
// Shared by the connections of a thread, so its bytes hold only until the next read there:
// whatever must last longer is copied into m_Partial or m_Message.
char* Scratch() {
    thread_local std::unique_ptr<char[]> buffer(new char[kScratchBytes]);
    return buffer.get();
}

// The unwritten part of a batch as a buffer sequence, without copying the buffer list.
struct BufferRange {
    using value_type = net::const_buffer;
    using const_iterator = const net::const_buffer*;
    // Both point into m_Out, which must not grow or be cleared while a range is in use.
    const net::const_buffer* First;
    const net::const_buffer* Last;
    const_iterator begin() const { return First; }
    const_iterator end() const { return Last; }
};

bool WouldBlock(const error_code& ec) { return ec == net::error::would_block || ec == net::error::try_again; }
}  // namespace

TextConnection::TextConnection(net::io_context& context, net::ip::tcp::socket socket,
                               const ConnectionLimits& limits, ConnectionTracker& tracker)
    : m_Context(&context),
      m_Socket(Rebind(context, std::move(socket))),
      m_Limits(limits),
      m_Tracker(tracker),
      m_Rate(limits.FramesPerSecond, limits.FrameBurst, FrameRateLimit::Clock::now()),
      m_OpenedMs(Now()),
      m_LastHeardMs(m_OpenedMs) {}

TextConnection::~TextConnection() = default;

template <class F>
void TextConnection::OnOwnThread(F work) {
    // Posts even when already on the right thread, so the work runs after the current handler has
    // returned, and the captured pointer keeps the connection alive until then.
    net::post(Context(), [self = shared_from_this(), work = std::move(work)]() mutable {
        // Posted before a move: on to the thread that serves the connection now.
        if (!self->Context().get_executor().running_in_this_thread()) return self->OnOwnThread(std::move(work));
        work();
    });
}

void TextConnection::Start(HttpRequest request) {
    // Registered before anything is posted, so a shutdown that waits on the tracker also waits for
    // connections still in their handshake.
    m_Tracker.Add(shared_from_this());
    // The request lives on the heap only until the handshake.
    OnOwnThread([self = shared_from_this(), r = std::make_unique<HttpRequest>(std::move(request))]() mutable {
        self->Accept(std::move(r));
    });
}

void TextConnection::Accept(std::unique_ptr<HttpRequest> request) {
    // Beast answers the handshake (and times it) on our socket; its stream is dropped once
    // that is done. Silence and the introduction deadline are watched by the tracker's sweep
    // (Sweep), so an idle connection waits on no timer.
    auto ws = std::make_unique<websocket::stream<Socket&, false>>(m_Socket);
    websocket::stream_base::timeout timeouts;
    timeouts.handshake_timeout = m_Limits.CloseTimeout;
    timeouts.idle_timeout = websocket::stream_base::none();
    timeouts.keep_alive_pings = false;
    ws->set_option(timeouts);
    // References to the heap objects are taken first: the handler's captures move both unique_ptrs
    // away, but the objects stay where they are.
    auto& stream = *ws;
    HttpRequest& r = *request;
    stream.async_accept(r, [self = shared_from_this(), request = std::move(request), ws = std::move(ws)](error_code ec) mutable {
        request.reset();
        ws.reset();
        self->m_Open = !ec;
        self->Heard();
        if (ec) {
            self->Fail(ec, "the opening handshake");
            return self->End();
        }
        self->MakeNonBlocking();
        // A WriteNext that came during the handshake sent nothing and left m_Writing set, so no
        // later Queue would start a writer. This call makes up for it.
        if (std::exchange(self->m_WriteAfterOpen, false)) self->WriteNext();
        auto* c = self.get();
        c->WaitReadable(std::move(self));
    });
}

void TextConnection::MakeNonBlocking() {
    // With this set, read_some and write_some report would_block instead of stalling the thread
    // for all its other connections.
    error_code ignored;
    m_Socket.non_blocking(true, ignored);
}

// A waiting connection holds this one operation and no buffer.
void TextConnection::WaitReadable(Self self) {
    m_Socket.async_wait(Socket::wait_read, [self = std::move(self)](error_code ec) mutable {
        auto* c = self.get();
        c->OnReadable(std::move(self), ec);
    });
}

void TextConnection::OnReadable(Self self, error_code ec) {
    // A wait can complete after End has run; the connection is then finished and the handler just
    // lets go of its pointer.
    if (m_Ended) return;
    while (!ec) {
        size_t got = m_Socket.read_some(net::buffer(Scratch(), kScratchBytes), ec);
        if (WouldBlock(ec)) return WaitReadable(std::move(self));
        // Both closes went through and the stream ended cleanly: closed on purpose. A reset
        // instead means the client went away in the middle.
        if (ec == net::error::eof && m_ClientClosed && m_CloseSent) m_ClosedOnPurpose = true;
        if (ec) break;
        if (!Take(Scratch(), got)) return;
        // Checked before a new wait is queued, so no read is pending on the socket when FinishMove
        // releases it.
        if (m_MoveTarget) return FinishMove(std::move(self));
        // A full buffer may have left bytes behind: read on. Otherwise wait; queuing a wait
        // re-arms the socket's poll entry, so bytes that came meanwhile are reported at once.
        if (got < kScratchBytes) return WaitReadable(std::move(self));
    }
    Fail(ec, "a read");
    End();
}

bool TextConnection::Take(const char* bytes, size_t size) {
    try {
        if (m_Partial.empty()) {
            TakeFrames(bytes, size);
        } else {
            // The old bytes are moved into a local because TakeFrames rewrites m_Partial while it
            // still reads from its input.
            std::string joined = std::move(m_Partial);
            joined.append(bytes, size);
            TakeFrames(joined.data(), joined.size());
        }
    } catch (const std::exception& ex) {
        // The exception skipped the line in TakeMessage that resets this flag.
        m_InHandler = false;
        Log::Errorf("Error: a connection ended with {}", ex.what());
        Abort(nullptr);
        End();
        return false;
    }
    // Handling a frame may have called Abort, for instance after a failed write. That closes the
    // socket without ending the connection, so End is called here.
    if (m_Socket.is_open()) return true;
    End();
    return false;
}

void TextConnection::TakeFrames(const char* bytes, size_t size) {
    size_t at = 0;
    // A requested move stops the loop as well: the frames behind it go to m_Partial and are
    // handled on the new thread. Example: 10 bytes arrive and the first frame has a 6-byte header
    // and 2 bytes of payload; it is handled, `at` becomes 8 and the last 2 bytes are kept.
    while (at < size && !m_ReadDone && !m_MoveTarget) {
        ws::FrameHeader header;
        const char* why = "";
        auto result = ws::ReadClientHeader({bytes + at, size - at}, header, why);
        if (result == ws::HeaderResult::Incomplete) break;
        if (result == ws::HeaderResult::Broken) return FailFraming(ws::CloseCode::ProtocolError, why);
        bool continuation = header.Op == ws::Opcode::Continuation;
        // Control frames are left out of the fragment and size checks below, because they may
        // arrive between the fragments of a message.
        bool data = continuation || header.Op == ws::Opcode::Text || header.Op == ws::Opcode::Binary;
        if (continuation && !m_InMessage)
            return FailFraming(ws::CloseCode::ProtocolError, "a continuation frame outside a message");
        if (data && !continuation && m_InMessage)
            return FailFraming(ws::CloseCode::ProtocolError, "a new message inside a fragmented one");
        // Known from the header already: the frame is never buffered.
        if (data && m_Message.size() + header.PayloadSize > m_Limits.MaxFrameBytes) return RefuseTooLarge();
        // The header stays with the kept bytes and is parsed again once more data has come.
        if (size - at < header.HeaderSize + header.PayloadSize) break;
        TakeFrame(header, bytes + at + header.HeaderSize);
        at += header.HeaderSize + header.PayloadSize;
    }
    // After m_ReadDone the remaining bytes are dropped, even if they hold whole frames.
    if (m_ReadDone || at == size)
        std::string().swap(m_Partial);  // an idle connection holds no buffer
    else
        m_Partial.assign(bytes + at, size - at);
}

void TextConnection::TakeFrame(const ws::FrameHeader& header, const char* payload) {
    size_t size = header.PayloadSize;
    switch (header.Op) {
        case ws::Opcode::Ping: {
            Heard();
            std::string body;
            ws::AppendUnmasked(body, payload, size, header.Mask);
            // A pong carries the ping's own payload back.
            if (!m_Draining) Queue(ws::Opcode::Pong, std::move(body));
            return;
        }
        case ws::Opcode::Pong:
            Heard();
            return;
        case ws::Opcode::Close: {
            Heard();
            m_ReadDone = true;
            m_ClientClosed = true;
            // If our close is queued but not yet written, this is still false. QueueClose then
            // adds no second close frame, and AfterBatch ends the sending once ours is out.
            if (m_CloseSent) return ShutSending();  // the reply to our close
            std::string reply;
            // Echoes just the 2-byte status code, without the reason text. An empty close gets an
            // empty reply, and a single byte, which cannot hold a code, gets a protocol error.
            if (size >= 2) ws::AppendUnmasked(reply, payload, 2, header.Mask);
            if (size == 1) reply = ws::ClosePayload(ws::CloseCode::ProtocolError);
            QueueClose(std::move(reply), true, false, nullptr);
            return;
        }
        default:
            break;
    }
    // An unfragmented message is unmasked into its own string and never touches m_Message.
    if (header.Fin && !m_InMessage) {
        std::string message;
        ws::AppendUnmasked(message, payload, size, header.Mask);
        return TakeMessage(std::move(message), header.Op == ws::Opcode::Text);
    }
    // Continuation frames do not say what they continue, so the first fragment's type is kept.
    // Example: a text frame "he" without Fin, then a continuation "llo" with Fin, gives the text
    // "hello".
    if (!m_InMessage) {
        m_InMessage = true;
        m_MessageIsText = header.Op == ws::Opcode::Text;
    }
    ws::AppendUnmasked(m_Message, payload, size, header.Mask);
    if (!header.Fin) return;
    m_InMessage = false;
    TakeMessage(std::exchange(m_Message, {}), m_MessageIsText);
}

void TextConnection::TakeMessage(std::string&& message, bool text) {
    Heard();
    // While closing, whatever still arrives is thrown away.
    if (m_Draining) return;
    if (!text) {
        ops::Counters().DroppedBinary.Add();
        return CloseWithNotice("a binary frame");
    }
    // Checked on the joined message, since a character may be split between two fragments.
    if (!ws::IsValidUtf8(message)) return FailFraming(ws::CloseCode::BadPayload, "a text frame that is not UTF-8");
    // One unit is taken per complete text message, however many fragments it came in; pings and
    // pongs take none.
    if (!m_Rate.Take(FrameRateLimit::Clock::now())) {
        ops::Counters().DroppedRate.Add();
        return CloseWithNotice("more frames than the rate limit");
    }
    // MoveTo refuses unless this is set, because only here does control return to OnReadable or
    // FinishMove, which carry the move out.
    m_InHandler = true;
    HandleText(std::move(message));  // unmasked straight into the frame the rules take
    m_InHandler = false;
}

void TextConnection::RefuseTooLarge() {
    // The payload is neither stored nor skipped, so the start of the next frame is unknown and
    // nothing more can be parsed. The client's close reply could not be read either, hence `shut`
    // is true below.
    m_ReadDone = true;
    if (m_Draining) return Abort(nullptr);
    ops::Counters().DroppedTooLarge.Add();
    Log::Infof("Dropping a {} client: {}", Kind(), "a frame over the size limit");
    std::string notice = DropNotice();
    QueueClose(ws::ClosePayload(ws::CloseCode::TooBig), true, true, &notice);
}

void TextConnection::FailFraming(ws::CloseCode code, const char* why) {
    // Later bytes are still read from the socket but thrown away, until the stream ends or the
    // close timer fires.
    m_ReadDone = true;
    // Said as any other failed read is.
    if (!m_Draining) Log::Infof("Error: {} client: a read failed: {}", Kind(), why);
    QueueClose(ws::ClosePayload(code), true, false, nullptr);
}

bool TextConnection::MoveTo(net::io_context& target) {
    if (!Context().get_executor().running_in_this_thread() || !m_InHandler) return false;
    if (m_MoveTarget) {  // a second partner tried in the same message
        // The last target wins. It may be the current context again, which FinishMove handles by
        // skipping the socket transfer.
        m_MoveTarget = &target;
        return true;
    }
    if (&target == &Context() || !m_Open || m_Ended || m_Draining) return false;
    std::lock_guard lock(m_QueueLock);
    // A write in flight may be waiting on this thread's reactor, so the move is refused. Test and
    // claim share one lock, so another thread cannot start a writer in between.
    if (m_Writing || m_Closing) return false;
    m_Writing = true;  // held for the move: frames queued meanwhile wait for the new thread
    m_MoveTarget = &target;
    return true;
}

// No operation of the connection is in flight: the socket leaves this thread's reactor for
// the target's, and reading and writing go on there.
void TextConnection::FinishMove(Self self) {
    // Cleared first, or TakeFrames would stop before the frames left in m_Partial.
    net::io_context* target = std::exchange(m_MoveTarget, nullptr);
    if (target != &Context()) {
        error_code ec;
        auto protocol = m_Socket.local_endpoint(ec).protocol();
        Socket moved(target->get_executor());
        if (!ec) {
            auto handle = m_Socket.release(ec);
            if (ec) {
                Fail(ec, "a move to another thread");
                return End();
            }
            // After release() m_Socket no longer owns the descriptor, and `moved` does not either
            // if assign fails, so that path closes it by hand.
            moved.assign(protocol, handle, ec);
            if (ec) {
                ::close(handle);
                Fail(ec, "a move to another thread");
                return End();
            }
            m_Socket = std::move(moved);
            MakeNonBlocking();
            // Published last: from here other threads post to the new context, where the work uses
            // m_Socket at once. The release store pairs with the acquire load in Context().
            m_Context.store(target, std::memory_order_release);
        }
        // Without its endpoint the socket is broken already: the next read says so, there.
    }
    OnOwnThread([self = std::move(self)]() mutable {
        if (self->m_Ended) return;
        // Needed even with nothing queued: m_Writing has been held since MoveTo, and WriteNext is
        // what clears it. Without this call no later frame would go out.
        self->WriteNext();
        // Frames that came behind the one that moved the connection are handled here first.
        std::string rest = std::move(self->m_Partial);
        self->m_Partial.clear();
        if (!rest.empty() && !self->Take(rest.data(), rest.size())) return;
        auto* c = self.get();
        // A message among the leftover frames may have asked for another move, which again must
        // happen before a wait is queued.
        if (c->m_MoveTarget) return c->FinishMove(std::move(self));
        c->WaitReadable(std::move(self));
    });
}

void TextConnection::End() {
    // Several paths can lead here; the flag makes HandleClosed run once.
    if (m_Ended) return;
    {
        std::lock_guard lock(m_QueueLock);
        m_Closing = true;
        m_Pending.clear();
    }
    m_Ended = true;
    if (m_CloseTimer) m_CloseTimer->cancel();
    error_code ignored;
    m_Socket.close(ignored);
    HandleClosed(!m_ClosedOnPurpose);
    // Comes after HandleClosed, so WaitUntilEmpty does not report success while a connection's
    // closing work is still running.
    m_Tracker.Remove(this);
}

int64_t TextConnection::Now() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(FrameRateLimit::Clock::now().time_since_epoch()).count();
}

void TextConnection::Heard() {
    // Relaxed order is enough, as the sweep just compares times. Clearing m_Pinged lets the next
    // silence be answered with a new ping.
    m_LastHeardMs.store(Now(), std::memory_order_relaxed);
    m_Pinged.store(false, std::memory_order_relaxed);
}

void TextConnection::Sweep(int64_t nowMs) {
    if (m_Draining) return;
    // Runs on the sweeper's thread, so the connection's plain fields are looked at in posted work.
    // The deadline counts from construction and so includes the handshake.
    if (!m_IntroChecked && nowMs - m_OpenedMs >= m_Limits.IntroductionTimeout.count()) {
        m_IntroChecked = true;
        OnOwnThread([self = shared_from_this()] {
            if (self->m_Open && !self->Introduced()) self->CloseWithNotice("no introduction in time");
        });
    }
    int64_t silent = nowMs - m_LastHeardMs.load(std::memory_order_relaxed);
    // With an idle timeout of 60000 ms, a sweep that finds 30000 ms of silence sends one ping, and
    // exchange() keeps later sweeps from repeating it. Silence of 60000 ms or more aborts.
    if (silent >= m_Limits.IdleTimeout.count()) {
        OnOwnThread([self = shared_from_this()] { self->Abort("it stopped answering pings"); });
    } else if (silent >= m_Limits.IdleTimeout.count() / 2 && !m_Pinged.exchange(true)) {
        OnOwnThread([self = shared_from_this()] {
            if (self->m_Open && !self->m_Ended && !self->m_Draining) self->Queue(ws::Opcode::Ping, {});
        });
    }
}

void TextConnection::SendText(std::string frame) { Queue(ws::Opcode::Text, std::move(frame)); }

void TextConnection::Queue(ws::Opcode opcode, std::string payload) {
    bool start = false;
    bool tooSlow = false;
    {
        std::lock_guard lock(m_QueueLock);
        if (m_Closing) return;
        // m_Queued counts the batch being written as well as m_Pending: with a limit of 100, 60
        // frames in the batch and 40 pending, the next one is refused. Setting m_Closing under the
        // same lock lets a single caller report the overflow.
        if (m_Queued.load(std::memory_order_relaxed) >= m_Limits.MaxQueuedFrames) {
            m_Closing = true;
            m_ClosedOnPurpose = true;
            tooSlow = true;
        } else {
            m_Pending.emplace_back(opcode, std::move(payload));
            m_Queued.fetch_add(1, std::memory_order_relaxed);
            // Exactly one caller sees m_Writing false and becomes the writer; frames added by
            // others are picked up by its loop.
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
        // The handler owns the timer, which therefore lives until it fires. The delay starts when
        // this posted work runs, not when RunAfter is called.
        auto timer = std::make_shared<Timer>(self->Context().get_executor());
        timer->expires_after(delay);
        // The timer stays with the thread it was made on; the work goes where the connection is.
        timer->async_wait([weak, timer, work = std::move(work)](error_code ec) mutable {
            if (auto self = weak.lock(); !ec && self) self->RunOnOwnThread(std::move(work));
        });
    });
}

void TextConnection::CloseWithNotice(std::string reason) {
    std::string notice = DropNotice();
    // False means a close was already under way, so a connection is not logged as dropped twice.
    if (!QueueClose(ws::ClosePayload(ws::CloseCode::Normal), false, true, &notice)) return;
    if (!reason.empty()) Log::Infof("Dropping a {} client: {}", Kind(), reason);
}

bool TextConnection::QueueClose(std::string closePayload, bool shut, bool onPurpose, const std::string* notice) {
    bool start = false;
    {
        std::lock_guard lock(m_QueueLock);
        // Set even when a close is already queued, so that AfterBatch stops waiting for a reply
        // that will not be read.
        if (shut) m_ShutAfterClose = true;
        if (m_Closing) return false;
        m_Closing = true;
        if (onPurpose) m_ClosedOnPurpose = true;
        // Notice and close go in under one lock, so no frame gets between or behind them. They
        // bypass MaxQueuedFrames but are counted, because AfterBatch subtracts the whole batch
        // size.
        if (notice) m_Pending.emplace_back(ws::Opcode::Text, *notice);
        m_Pending.emplace_back(ws::Opcode::Close, std::move(closePayload));
        m_Queued.fetch_add(notice ? 2 : 1, std::memory_order_relaxed);
        start = !m_Writing;
        m_Writing = true;
    }
    m_Draining = true;
    OnOwnThread([self = shared_from_this(), start] {
        if (self->m_Ended) return;
        if (!self->m_Open) {  // still in the opening handshake: nothing can be sent yet
            self->Abort(nullptr);
            return;
        }
        self->StartCloseTimer();
        if (start) self->WriteNext();
    });
    return true;
}

void TextConnection::StartCloseTimer() {
    // A running deadline is not extended. It covers both writing the close frame and waiting for
    // the client to finish.
    if (m_CloseTimer) return;
    m_CloseTimer = std::make_unique<Timer>(m_Socket.get_executor());
    m_CloseTimer->expires_after(m_Limits.CloseTimeout);
    m_CloseTimer->async_wait([weak = weak_from_this()](error_code wait) {
        if (auto s = weak.lock(); s && !wait) s->Abort("closing timed out");
    });
}

// Writes whole batches of queued frames: straight away as far as the socket takes them, the
// rest once it has room (one wait at a time).
void TextConnection::WriteNext() {
    if (m_Ended) return;
    if (!m_Open) {
        // m_Writing stays set meanwhile, so further frames just join the queue until Accept calls
        // back.
        m_WriteAfterOpen = true;
        return;
    }
    for (;;) {
        // Also true at the very start, with both at 0; the empty m_Batch then keeps AfterBatch
        // from running.
        if (m_OutNext == m_Out.size()) {
            if (!m_Batch.empty()) AfterBatch();
            {
                std::lock_guard lock(m_QueueLock);
                // The queue is tested and m_Writing cleared under one lock. Otherwise a frame
                // queued in between would find a writer that is about to leave, and would stay
                // unsent.
                if (m_Pending.empty() || !m_Socket.is_open()) {
                    m_Writing = false;
                    return;
                }
                // Takes the whole queue at once and hands the emptied vector's storage back to
                // m_Pending.
                std::swap(m_Batch, m_Pending);
            }
            m_Out.clear();
            m_OutNext = 0;
            // The buffers point into m_Batch, so it must stay unchanged until all of them are
            // written.
            for (auto& frame : m_Batch) {
                m_Out.emplace_back(frame.Header.data(), frame.HeaderSize);
                if (!frame.Payload.empty()) m_Out.emplace_back(frame.Payload.data(), frame.Payload.size());
            }
        }
        error_code ec;
        if (WriteReady(ec)) continue;
        if (ec) return Fail(ec, "a write");
        m_Socket.async_wait(Socket::wait_write, [self = shared_from_this()](error_code ec) {
            if (self->m_Ended) return;
            if (ec) return self->Fail(ec, "a write");
            self->WriteNext();
        });
        return;
    }
}

bool TextConnection::WriteReady(error_code& ec) {
    while (m_OutNext < m_Out.size()) {
        size_t sent = m_Socket.write_some(BufferRange{m_Out.data() + m_OutNext, m_Out.data() + m_Out.size()}, ec);
        if (ec) {
            // A full socket is not an error: false with a clear `ec` tells WriteNext to wait for
            // room.
            if (WouldBlock(ec)) ec.clear();
            return false;
        }
        // Steps over the buffers that went out whole and trims the one cut short. Example: buffers
        // of 2, 100, 2 and 50 bytes with 110 sent: three are finished, the fourth loses 6 bytes
        // and keeps 44, and m_OutNext is 3.
        for (; sent > 0; ++m_OutNext) {
            auto& buffer = m_Out[m_OutNext];
            if (sent < buffer.size()) {
                buffer += sent;
                break;
            }
            sent -= buffer.size();
        }
    }
    return true;
}

void TextConnection::AfterBatch() {
    bool closeSent = false;
    for (auto& frame : m_Batch) closeSent = closeSent || frame.Op == ws::Opcode::Close;
    m_Queued.fetch_sub(m_Batch.size(), std::memory_order_relaxed);
    m_Batch.clear();
    if (!closeSent) return;
    m_CloseSent = true;
    // Without either flag the sending side stays open until the client's close reply reaches
    // TakeFrame.
    if (m_ShutAfterClose || m_ClientClosed) ShutSending();
}

// The end of a closing handshake (or of a given-up connection): this side sends no more,
// and the reads go on until the client ends the stream too (or the close timer fires).
void TextConnection::ShutSending() {
    error_code ignored;
    m_Socket.shutdown(Socket::shutdown_send, ignored);
}

// Does not call End itself. The read path does so right after; on the write path the closed socket
// makes the pending read wait fail, and that handler ends the connection.
void TextConnection::Fail(error_code ec, const char* what) {
    // Once the connection is closing, later errors are echoes of that close.
    if (!m_Draining) server::Fail(ec, fmt::format("{} client", Kind()), what);
    Abort(nullptr);
}

// Must run on the connection's thread because it uses m_Socket. m_ClosedOnPurpose is left alone,
// so a client dropped for silence is reported to HandleClosed as lost by the network.
void TextConnection::Abort(const char* why) {
    {
        std::lock_guard lock(m_QueueLock);
        m_Closing = true;
        m_Pending.clear();
    }
    m_Draining = true;
    if (why) Log::Infof("Dropping a {} client: {}", Kind(), why);
    error_code ignored;
    m_Socket.shutdown(Socket::shutdown_both, ignored);
    m_Socket.close(ignored);
}

void ConnectionTracker::Add(const std::shared_ptr<TextConnection>& c) {
    std::lock_guard lock(m_Lock);
    // Held weakly, so the tracker keeps no connection alive; the entry stays until End removes it.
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
    // Connections already being destroyed are skipped, so the result can be shorter than Count().
    for (auto& [raw, weak] : m_Live)
        if (auto c = weak.lock()) out.push_back(std::move(c));
    return out;
}

size_t ConnectionTracker::Count() {
    std::lock_guard lock(m_Lock);
    return m_Live.size();
}

ConnectionTracker::ConnectionTracker(std::chrono::milliseconds sweepEvery) : m_SweepEvery(sweepEvery) {
    // Started in the body, not the initializer list: m_Live is declared after m_Sweeper and must
    // exist before the thread reads it.
    m_Sweeper = std::thread([this] {
        std::unique_lock lock(m_Lock);
        while (!m_Stopping) {
            m_Wake.wait_for(lock, m_SweepEvery, [&] { return m_Stopping; });
            if (m_Stopping) break;
            std::vector<std::shared_ptr<TextConnection>> live;
            live.reserve(m_Live.size());
            // Collected here rather than through Snapshot(), which would lock m_Lock a second time
            // on the same thread.
            for (auto& [raw, weak] : m_Live)
                if (auto c = weak.lock()) live.push_back(std::move(c));
            lock.unlock();
            int64_t now = TextConnection::Now();
            for (auto& c : live) c->Sweep(now);
            // These may be the last references, so they are dropped before the lock is taken again
            // and no destructor runs under it.
            live.clear();
            lock.lock();
        }
    });
}

ConnectionTracker::~ConnectionTracker() {
    {
        std::lock_guard lock(m_Lock);
        // Set under the lock, so the sweeper cannot miss it between testing the flag and going to
        // sleep.
        m_Stopping = true;
    }
    m_Wake.notify_all();
    // Waits for a sweep in progress too; the members it uses are destroyed after this.
    m_Sweeper.join();
}

bool ConnectionTracker::WaitUntilEmpty(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_Lock);
    // Returns true at once when nothing is live; it does not stop new connections from being added
    // afterwards.
    return m_Empty.wait_for(lock, timeout, [&] { return m_Live.empty(); });
}

}  // namespace tv::game

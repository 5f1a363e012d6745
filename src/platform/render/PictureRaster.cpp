/*
 * Decodes picture files into ARGB8888 surfaces and runs such work on a small pool of detached
 * threads. A pushed job waits in its inbox's queue while an entry naming that inbox joins the
 * pool's list; a thread takes the entry, pops one job, rasterises it with no lock held and leaves
 * the surface for the owner to collect. For a part of an SVG, the root tag is rewritten and shapes
 * outside the part are dropped before SDL_image parses the text. Each inbox has its own mutex,
 * separate from the pool's, and the two are not held together.
 */
#include "platform/render/PictureRaster.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>

#include "core/UsableCpus.h"
#include "platform/render/SpriteFiles.h"

namespace tv {
namespace {

// Works in place on 32-bit ARGB pixels, so the surface must be converted first; alpha is kept. The
// weights add up to 256, so the shift by 8 keeps white at 255, while pure red gives 77 * 255 >> 8
// = 76.
void MakeGrey(SDL_Surface* s) {
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        // The pitch counts bytes and may exceed four times the width, so each row is found from a
        // byte pointer.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            uint32_t p = row[x];
            uint32_t l = (77 * ((p >> 16) & 0xFF) + 151 * ((p >> 8) & 0xFF) + 28 * (p & 0xFF)) >> 8;
            row[x] = (p & 0xFF000000u) | (l << 16) | (l << 8) | l;
        }
    }
    SDL_UnlockSurface(s);
}

}  // namespace

namespace {

// Removes attribute `name` (with the space before it) from an element's text.
void EraseAttribute(std::string& tag, std::string_view name) {
    size_t pos = 0;
    while ((pos = tag.find(name, pos)) != std::string::npos) {
        // Whitespace must come before the name, or "width" would also match inside "stroke-width".
        bool boundary = pos > 0 && std::isspace((unsigned char)tag[pos - 1]);
        size_t p = pos + name.size();
        while (p < tag.size() && std::isspace((unsigned char)tag[p])) ++p;
        if (!boundary || p >= tag.size() || tag[p] != '=') {
            pos += name.size();
            continue;
        }
        ++p;
        while (p < tag.size() && std::isspace((unsigned char)tag[p])) ++p;
        // An unquoted or unclosed value has no end to rely on, so the tag stays as it is from here
        // on.
        if (p >= tag.size() || (tag[p] != '"' && tag[p] != '\'')) return;
        size_t end = tag.find(tag[p], p + 1);
        if (end == std::string::npos) return;
        // Takes the space before the name through the closing quote: ' width="8" height="9"'
        // becomes ' height="9"'. A match has pos > 0, so pos - 1 cannot wrap.
        tag.erase(pos - 1, end + 1 - (pos - 1));
        pos -= 1;
    }
}

std::string Number(double v) {
    char buf[64];
    // Keeps six significant digits and drops trailing zeros: 12.5 stays "12.5", a third becomes
    // "0.333333".
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

// The value of attribute `name` of an element's text as a number (NAN when absent).
double NumberAttribute(std::string_view tag, std::string_view name) {
    size_t pos = 0;
    while ((pos = tag.find(name, pos)) != std::string_view::npos) {
        bool boundary = pos > 0 && std::isspace((unsigned char)tag[pos - 1]);
        size_t p = pos + name.size();
        // Here the equals sign and quote must follow the name directly. strtod needs a terminated
        // string, hence the short copy, and it stops at the closing quote or a unit, so "12px"
        // reads as 12.
        if (boundary && p + 1 < tag.size() && tag[p] == '=' && (tag[p + 1] == '"' || tag[p + 1] == '\''))
            return std::strtod(std::string(tag.substr(p + 2, 32)).c_str(), nullptr);
        pos += name.size();
    }
    return NAN;
}

// The box an element covers in its document's coordinates, for the simple shapes of flat
// art (absolute path commands only); false when it cannot be told.
bool ShapeBounds(std::string_view element, std::string_view name, double box[4]) {
    auto grow = [&](double x, double y) {
        box[0] = std::min(box[0], x), box[1] = std::min(box[1], y), box[2] = std::max(box[2], x), box[3] = std::max(box[3], y);
    };
    // The box starts inside out, so the first point sets all four sides, and a box that got no
    // point is still recognisable at the end.
    box[0] = box[1] = 1e300, box[2] = box[3] = -1e300;
    // Coordinates are compared untransformed, so an element that mentions a transform is given up
    // on.
    if (element.find("transform") != std::string_view::npos) return false;
    if (name == "circle" || name == "ellipse") {
        double cx = NumberAttribute(element, "cx"), cy = NumberAttribute(element, "cy");
        double rx = name == "circle" ? NumberAttribute(element, "r") : NumberAttribute(element, "rx");
        double ry = name == "circle" ? rx : NumberAttribute(element, "ry");
        // A missing centre counts as 0, SVG's default, but without a radius there is no box to
        // tell.
        if (std::isnan(cx)) cx = 0;
        if (std::isnan(cy)) cy = 0;
        if (std::isnan(rx) || std::isnan(ry)) return false;
        grow(cx - rx, cy - ry), grow(cx + rx, cy + ry);
    } else if (name == "rect") {
        double x = NumberAttribute(element, "x"), y = NumberAttribute(element, "y");
        double w = NumberAttribute(element, "width"), h = NumberAttribute(element, "height");
        if (std::isnan(w) || std::isnan(h)) return false;
        if (std::isnan(x)) x = 0;
        if (std::isnan(y)) y = 0;
        grow(x, y), grow(x + w, y + h);
    } else if (name == "line") {
        double v[4] = {NumberAttribute(element, "x1"), NumberAttribute(element, "y1"), NumberAttribute(element, "x2"),
                       NumberAttribute(element, "y2")};
        for (double& c : v)
            if (std::isnan(c)) c = 0;
        grow(v[0], v[1]), grow(v[2], v[3]);
    } else if (name == "path") {
        // The leading space keeps the end of "id=" from being taken for the path data.
        size_t at = element.find(" d=");
        if (at == std::string_view::npos || at + 4 >= element.size()) return false;
        char quote = element[at + 3];
        size_t end = element.find(quote, at + 4);
        if (end == std::string_view::npos) return false;
        std::string d(element.substr(at + 4, end - at - 4));
        // With only these commands, the numbers are plain x y pairs. Lower-case commands, H, V and
        // A would break that reading.
        for (char ch : d)
            if (std::isalpha((unsigned char)ch) && !std::strchr("MLQCZ", ch)) return false;  // relative or arcs
        const char* p = d.c_str();
        double pair[2];
        int n = 0;
        while (*p) {
            if (std::isdigit((unsigned char)*p) || *p == '-' || *p == '+' || *p == '.') {
                char* next = nullptr;
                pair[n++] = std::strtod(p, &next);
                if (next == p) return false;
                p = next;
                // Control points are counted too. A curve stays within the hull of its points, so
                // the box may be too large but not too small: "M0 0Q50 100 100 0" gives a height
                // of 100 though the curve reaches only 50.
                if (n == 2) grow(pair[0], pair[1]), n = 0;
            } else {
                ++p;
            }
        }
        if (n != 0) return false;
    } else {
        return false;
    }
    double stroke = NumberAttribute(element, "stroke-width");
    // A missing stroke width counts as 1 and pads by 3 units on each side; a width of 3 pads by 7.
    double pad = (std::isnan(stroke) ? 1.0 : stroke) * 2 + 1;  // joins and caps reach past the outline
    box[0] -= pad, box[1] -= pad, box[2] += pad, box[3] += pad;
    // False when no point was added, as for empty path data.
    return box[0] <= box[2];
}

// The elements of flat art (shapes straight under the root) that lie wholly outside
// `view` are left out, so a tile parses and rasterises only its own share. Any other
// structure (groups, references, styles, text) keeps the document as it is.
std::string KeepShapesIn(const std::string& body, const double view[4]) {
    static const std::string_view kShapes[] = {"path", "circle", "ellipse", "rect", "line"};
    std::string out;
    out.reserve(body.size() / 2);
    size_t pos = 0;
    while (pos < body.size()) {
        size_t lt = body.find('<', pos);
        if (lt == std::string::npos) {
            out.append(body, pos, std::string::npos);
            break;
        }
        out.append(body, pos, lt - pos);
        size_t gt = body.find('>', lt);
        // An unfinished tag gives back the whole body, undoing the shapes already left out.
        if (gt == std::string::npos) return body;
        std::string_view element(body.data() + lt, gt + 1 - lt);
        size_t nameEnd = 1;
        while (nameEnd < element.size() && std::isalpha((unsigned char)element[nameEnd])) ++nameEnd;
        // The name is the run of letters after the bracket, so a comment or a closing tag yields
        // an empty name and counts as no shape.
        std::string_view name = element.substr(1, nameEnd - 1);
        if (element.starts_with("</svg")) {
            out.append(body, lt, std::string::npos);
            break;
        }
        bool shape = std::find(std::begin(kShapes), std::end(kShapes), name) != std::end(kShapes);
        // A shape that is not self-closing may have children, and dropping its opening tag alone
        // would unbalance the document.
        if (!shape || element[element.size() - 2] != '/') return body;  // not flat art
        double box[4];
        // The box holds two corners but the view holds a corner and a size. A shape of unknown
        // bounds is kept, and so is one that just touches the view's edge.
        bool outside = ShapeBounds(element, name, box) &&
                       (box[2] < view[0] || box[3] < view[1] || box[0] > view[0] + view[2] || box[1] > view[1] + view[3]);
        if (!outside) out.append(element);
        pos = gt + 1;
    }
    return out;
}

}  // namespace

// Gives the root a view box that covers just the part. For a 100 x 50 picture with view box "0 0
// 200 100", both scales are 2, so the part at 25, 10 of size 50 x 20 gets the view box "50 20 100
// 40". Text without a complete root tag, or a size that is not positive, returns the text
// unchanged.
std::string SvgPart(const std::string& text, Vec2 size, Rect part) {
    size_t start = text.find("<svg");
    if (start == std::string::npos || size.x <= 0 || size.y <= 0) return text;
    size_t end = text.find('>', start);
    if (end == std::string::npos) return text;
    bool selfClosing = end > start && text[end - 1] == '/';
    // The slash of a self-closing root is left out, so that new attributes can be appended and the
    // slash written after them.
    std::string tag = text.substr(start + 4, (selfClosing ? end - 1 : end) - (start + 4));
    // Where the picture's units land in its own coordinates (its view box, if any).
    double vb[4] = {0, 0, size.x, size.y};
    if (size_t at = tag.find("viewBox"); at != std::string::npos) {
        size_t q = tag.find_first_of("\"'", at);
        size_t qe = q == std::string::npos ? q : tag.find(tag[q], q + 1);
        if (qe != std::string::npos) {
            std::string box = tag.substr(q + 1, qe - q - 1);
            // A view box may separate its numbers with commas or spaces; one form lets a single
            // scan read both.
            for (auto& ch : box)
                if (ch == ',') ch = ' ';
            double v[4];
            if (std::sscanf(box.c_str(), "%lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3]) == 4 && v[2] > 0 && v[3] > 0)
                for (int i = 0; i < 4; ++i) vb[i] = v[i];
        }
    }
    // Must come after the view box is read above. The old attributes have to go because a repeated
    // attribute is not valid XML.
    for (auto name : {"width", "height", "viewBox", "preserveAspectRatio"}) EraseAttribute(tag, name);
    const double kx = vb[2] / size.x, ky = vb[3] / size.y;
    std::string root = "<svg" + tag + " width=\"" + Number(part.w) + "\" height=\"" + Number(part.h) + "\" viewBox=\"" +
                       Number(vb[0] + part.x * kx) + " " + Number(vb[1] + part.y * ky) + " " + Number(part.w * kx) + " " +
                       Number(part.h * ky) + "\" preserveAspectRatio=\"none\"" + (selfClosing ? "/>" : ">");
    if (selfClosing) return text.substr(0, start) + root + text.substr(end + 1);
    const double view[4] = {vb[0] + part.x * kx, vb[1] + part.y * ky, part.w * kx, part.h * ky};
    return text.substr(0, start) + root + KeepShapesIn(text.substr(end + 1), view);
}

// The caller owns the surface returned. A picture that is not an SVG ignores the width, height and
// part.
SDL_Surface* RasterisePicture(const SpriteFiles::Info& info, int width, int height, bool grey, Rect part) {
    SDL_Surface* surface = nullptr;
    if (info.svg && part.w > 0 && part.h > 0) {
        const std::string text = SvgPart(info.bytes, info.size, part);
        // The stream reads the string's memory in place, so the text must live until the stream is
        // closed.
        SDL_RWops* rw = SDL_RWFromConstMem(text.data(), int(text.size()));
        surface = IMG_LoadSizedSVG_RW(rw, std::max(1, width), std::max(1, height));
        SDL_RWclose(rw);
    } else if (info.svg) {
        SDL_RWops* rw = SDL_RWFromConstMem(info.bytes.data(), int(info.bytes.size()));
        surface = IMG_LoadSizedSVG_RW(rw, std::max(1, width), std::max(1, height));
        SDL_RWclose(rw);
    } else {
        surface = IMG_Load(info.path.c_str());
    }
    if (!surface) return nullptr;
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        // The first surface is freed even if the conversion failed; the result is then nullptr.
        SDL_FreeSurface(surface);
        surface = converted;
    }
    if (surface && grey) MakeGrey(surface);
    return surface;
}

// A few threads shared by every inbox; inboxes take turns so one scene's big queue does
// not starve another owner.
class RasterThreads {
public:
    static RasterThreads& Get() {
        static RasterThreads* threads = new RasterThreads();  // never torn down: its threads outlive main
        return *threads;
    }
    void Wake(const std::shared_ptr<RasterInbox>& inbox) {
        {
            std::lock_guard lock(m_Mutex);
            m_Ready.push_back(inbox);
        }
        m_Wake.notify_one();
    }

private:
    RasterThreads() {
        // A scene's preparation waits for them with the drawing thread idle, so even two
        // cores get two threads.
        unsigned count = unsigned(std::clamp(UsableCpus(), 2, 4));
        // The members are already constructed when this body runs, so a thread may use them at
        // once.
        for (unsigned i = 0; i < count; ++i) std::thread([this] { Loop(); }).detach();
    }
    void Loop() {
        for (;;) {
            std::shared_ptr<RasterInbox> inbox;
            {
                std::unique_lock lock(m_Mutex);
                // The condition is checked before sleeping, so an entry added while all threads
                // were busy is not missed.
                m_Wake.wait(lock, [this] { return !m_Ready.empty(); });
                inbox = std::move(m_Ready.front());
                m_Ready.pop_front();
            }
            // Runs after the pool's lock is released, so other threads can take entries meanwhile.
            // The local pointer keeps the inbox alive until the job is delivered.
            RunOne(*inbox);
        }
    }
    static void RunOne(RasterInbox& inbox) {
        RasterInbox::Job job;
        {
            std::lock_guard lock(inbox.m_Mutex);
            // Cancelling or closing empties the queue but leaves the pool's entries, so an entry
            // may find nothing to do.
            if (inbox.m_Queue.empty()) return;
            job = inbox.m_Queue.front();
            inbox.m_Queue.pop_front();
            // Counted under the same lock as the pop, so a waiter cannot see the job as neither
            // queued nor running.
            ++inbox.m_Running;
        }
        SDL_Surface* surface = job.make ? job.make() : RasterisePicture(*job.info, job.width, job.height, job.grey, job.part);
        {
            std::lock_guard lock(inbox.m_Mutex);
            --inbox.m_Running;
            if (inbox.m_Closed) {
                if (surface) SDL_FreeSurface(surface);
            } else {
                // A failed job is delivered too, with a null surface, so the owner hears back
                // about its id.
                inbox.m_Done.push_back({job.id, surface});
            }
        }
        inbox.m_Changed.notify_all();
    }

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::deque<std::shared_ptr<RasterInbox>> m_Ready;  // one entry per queued job
};

// The constructor is private, which rules out make_shared, and Push needs the inbox to be held by
// a shared_ptr.
std::shared_ptr<RasterInbox> RasterInbox::Create() { return std::shared_ptr<RasterInbox>(new RasterInbox()); }

RasterInbox::~RasterInbox() {
    for (auto& d : m_Done)
        if (d.surface) SDL_FreeSurface(d.surface);
}

// The job is queued before the pool is woken. The other way round, a thread could find the queue
// empty and use up the entry, leaving the job with none.
void RasterInbox::Push(const Job& job) {
    {
        std::lock_guard lock(m_Mutex);
        m_Queue.push_back(job);
    }
    // The threads hold the inbox alive while a job of it is waiting.
    RasterThreads::Get().Wake(shared_from_this());
}

std::vector<RasterInbox::Done> RasterInbox::TakeDone() {
    std::lock_guard lock(m_Mutex);
    std::vector<Done> out;
    // The surfaces leave the inbox here, so neither Close nor the destructor will free them.
    out.swap(m_Done);
    return out;
}

bool RasterInbox::WaitIdle(double timeoutMs) {
    std::unique_lock lock(m_Mutex);
    // Returns false on a timeout. Finished surfaces may still be waiting to be taken when it
    // returns true.
    return m_Changed.wait_for(lock, std::chrono::duration<double, std::milli>(timeoutMs),
                              [this] { return m_Queue.empty() && m_Running == 0; });
}

void RasterInbox::WaitAny(double timeoutMs) {
    std::unique_lock lock(m_Mutex);
    // Results not yet taken end the wait at once, so a loop around this should take them each
    // time.
    m_Changed.wait_for(lock, std::chrono::duration<double, std::milli>(timeoutMs),
                       [this] { return !m_Done.empty() || (m_Queue.empty() && m_Running == 0); });
}

void RasterInbox::CancelQueued() {
    {
        std::lock_guard lock(m_Mutex);
        m_Queue.clear();
    }
    // An emptied queue may be what a waiter is waiting for. Jobs already running carry on and
    // still deliver.
    m_Changed.notify_all();
}

void RasterInbox::Close() {
    {
        std::lock_guard lock(m_Mutex);
        // Set under the lock that delivery takes: a surface delivered earlier is freed below, and
        // a later one meets the flag and is freed by its thread.
        m_Closed = true;
        m_Queue.clear();
        for (auto& d : m_Done)
            if (d.surface) SDL_FreeSurface(d.surface);
        // Cleared so that the destructor does not free the same surfaces again.
        m_Done.clear();
    }
    m_Changed.notify_all();
}

size_t RasterInbox::InFlight() const {
    std::lock_guard lock(m_Mutex);
    // Finished surfaces that wait to be taken are not counted.
    return m_Queue.size() + m_Running;
}

}  // namespace tv

/*
 * Reads three JSON files under assets/ui into one shared UIData record, created on the first Get.
 * The readers collect problems as text and carry on, so one bad file does not stop the others from
 * being read. Messages take two steps: ReadMessages keeps the keys and inline texts, then Localize
 * turns them into logical and shaped text. A language change repeats only the second step, without
 * touching the files. Reload fills the same record again and also serves as the "ui lists" content
 * check.
 */
#include "ui/UIData.h"

#include <memory>

#include <fmt/format.h>

#include "core/Assets.h"
#include "core/Log.h"
#include "data/ContentCheck.h"
#include "platform/RecordIO.h"
#include "data/NumberText.h"
#include "platform/text/Shaper.h"
#include "platform/text/Texts.h"

namespace tv {
namespace {

// The index starts at -1, which equals no list position, so an entry whose index is never filled
// in is reported by ReadEntries.
struct MessageEntry {
    int index = -1;
    std::string m_Text;  // inline text (small test lists); shipped entries take theirs by key
    std::string use;  // what the text is for, for authors
    void Reflect(FieldVisitor& v) {
        v.Field("index", index);
        v.Field("m_Text", m_Text);
        v.Field("use", use);
    }
};

struct GraphicEntry {
    int index = -1;
    SpriteRef m_Sprite;
    std::string use;
    void Reflect(FieldVisitor& v) {
        v.Field("index", index);
        v.Field("m_Sprite", m_Sprite);
        v.Field("use", use);
    }
};

// The first callback sizes the vector, the second fills one entry at a time. A wrong index is only
// reported: entries stay in file order and position decides. With index 3 on the third entry, the
// problem reads "entry 2 has index 3".
template <class Entry>
std::vector<std::string> ReadEntries(std::string_view json, const std::string& origin, std::string_view member,
                                     std::vector<Entry>& entries) {
    auto problems = RecordIO::ReadList(
        json, origin, member, [&](size_t n) { entries.resize(n); },
        [&](size_t i, FieldVisitor& v) { entries[i].Reflect(v); });
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].index != int(i))
            problems.push_back(origin + ": entry " + std::to_string(i) + " has index " +
                               std::to_string(entries[i].index) + " (the list must stay in index order)");
    return problems;
}

std::unique_ptr<UIData> g_Data;

std::vector<std::string> LoadInto(UIData& data) {
    // The run's messages answer in the language shown, also after a change.
    static const int kRelocalize [[maybe_unused]] = NumberText::OnLanguageChanged().Add([] {
        // The static initialiser adds this listener once, however often Reload runs. It looks up
        // g_Data at the time of the call rather than capturing the data parameter.
        if (g_Data) UIContent::Localize(g_Data->m_UITextContentsContents);
    });
    std::vector<std::string> problems;
    auto readFile = [&](const char* relative, auto&& parse) {
        std::string text;
        std::string origin = std::string("assets/") + relative;
        if (!Assets::ReadText(Assets::Path(relative), text)) {
            problems.push_back(origin + ": cannot read the file");
            return;
        }
        for (auto& p : parse(text, origin)) problems.push_back(p);
    };
    readFile("ui/ui_data.json", [&](const std::string& text, const std::string& origin) {
        return RecordIO::Read(text, origin, [&](FieldVisitor& v) { data.Reflect(v); });
    });
    readFile("ui/messages.json", [&](const std::string& text, const std::string& origin) {
        return UIContent::ReadMessages(text, origin, data.m_UITextContentsContents);
    });
    readFile("ui/graphics.json", [&](const std::string& text, const std::string& origin) {
        return UIContent::ReadGraphics(text, origin, data.m_UIGraphicContents);
    });
    for (auto& p : problems) Log::Errorf("Error: {}", p);
    return problems;
}

}  // namespace

SpriteRef UIGraphicContents::Get(int index) const {
    if (index < 0 || size_t(index) >= m_Graphics.size()) {
        Log::Infof("No UI graphic {}", index);
        return {};
    }
    return m_Graphics[size_t(index)];
}

// The result refers into m_Messages, which Localize clears and rebuilds, so copy the text if it
// must outlast a language change or a Reload.
const std::string& UITextContents::Get(int index) const {
    // Static, because the caller receives a reference that must stay valid after the return.
    static const std::string empty;
    if (index < 0 || size_t(index) >= m_Messages.size()) {
        Log::Infof("No UI message {}", index);
        return empty;
    }
    return m_Messages[size_t(index)];
}

UIData& UIData::Get() {
    // The pointer is set before loading starts, so a Get made during the load returns this record
    // instead of starting a second load.
    if (!g_Data) {
        g_Data = std::make_unique<UIData>();
        LoadInto(*g_Data);
    }
    return *g_Data;
}

// Assigns a fresh UIData over the existing object, so references from Get keep pointing at the
// live record, and a file that cannot be read leaves its part at the defaults instead of the old
// values.
std::vector<std::string> UIData::Reload() {
    if (!g_Data) g_Data = std::make_unique<UIData>();
    *g_Data = UIData{};
    return LoadInto(*g_Data);
}

void UIData::Reflect(FieldVisitor& v) {
    v.Field("m_UIPrefabs", m_UIPrefabs);
    v.Field("m_UIElementsPrefabs", m_UIElementsPrefabs);
    v.Field("m_AnimInCurve_1", m_AnimInCurve_1);
    v.Field("m_AnimInCurve_2", m_AnimInCurve_2);
    v.Field("m_UseOverrideTab", m_UseOverrideTab);
    v.Field("m_OverrideTabNum", m_OverrideTabNum);
}

namespace UIContent {

// Cuts at each '\n' and shapes the pieces separately. For "ab\ncd" the first end is 2 and start
// moves to 3; the next search finds nothing, so "cd" is shaped and the loop ends. A trailing '\n'
// yields a last, empty line.
std::string ShapeLines(std::string_view logical) {
    std::string out;
    size_t start = 0;
    for (;;) {
        size_t end = logical.find('\n', start);
        std::string_view line = logical.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        out += Text::Shape(line);
        if (end == std::string_view::npos) break;
        out += '\n';
        start = end + 1;
    }
    return out;
}

std::vector<std::string> ReadMessages(std::string_view json, const std::string& origin, UITextContents& out) {
    std::vector<MessageEntry> entries;
    auto problems = ReadEntries(json, origin, "m_Messages", entries);
    out.m_Keys.clear();
    out.m_Inline.clear();
    for (auto& e : entries) {
        // The key comes from the size before the push, so the first entry gets key 0. Position
        // picks the key, not the entry's own index field.
        out.m_Keys.push_back(MessageKey(out.m_Keys.size()));
        out.m_Inline.push_back(e.m_Text);
    }
    Localize(out);
    return problems;
}

// Pads to at least three digits: 7 gives "message/007", 1234 gives "message/1234".
std::string MessageKey(size_t index) { return fmt::format("message/{:03}", index); }

void Localize(UITextContents& texts) {
    texts.m_Messages.clear();
    texts.m_Logical.clear();
    for (size_t i = 0; i < texts.m_Keys.size(); ++i) {
        const std::string& key = texts.m_Keys[i];
        const std::string& own = texts.m_Inline[i];
        // The key is looked for in the first listed language, not the shown one. Inline text is
        // used only if the key is missing there and the text is not empty.
        bool keyed = Texts::Find(Texts::Languages().front(), key) || own.empty();
        texts.m_Logical.push_back(keyed ? Texts::Get(key) : own);
        texts.m_Messages.push_back(ShapeLines(texts.m_Logical.back()));
    }
}

std::vector<std::string> ReadGraphics(std::string_view json, const std::string& origin, UIGraphicContents& out) {
    std::vector<GraphicEntry> entries;
    auto problems = ReadEntries(json, origin, "m_Graphics", entries);
    out.m_Graphics.clear();
    for (auto& e : entries) {
        // An empty sprite name is allowed. A missing picture is reported but the entry is still
        // added, so later indices do not shift.
        if (!e.m_Sprite.empty() && !Assets::Exists("art/" + e.m_Sprite.name))
            problems.push_back(origin + ": entry " + std::to_string(e.index) + ": no picture art/" + e.m_Sprite.name);
        out.m_Graphics.push_back(e.m_Sprite);
    }
    return problems;
}

}  // namespace UIContent
}  // namespace tv

namespace tv {
namespace {
// `tarvona content check` reads the UI lists too.
const bool kUIListsChecked [[maybe_unused]] = ContentCheck::Register("ui lists", [] { return UIData::Reload(); });
}  // namespace
}  // namespace tv

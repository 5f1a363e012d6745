#pragma once
// The shared UI content of the game: which screens can be opened, the message texts and the
// icons that screens pass to message boxes by index, and the easing curves of the entrance
// animations. Loaded once from assets/ui (ui_data.json, messages.json, graphics.json) on
// first use; list order is identity, so the lists only ever grow at their end.
#include <string>
#include <string_view>
#include <vector>

#include "data/AnimationCurve.h"
#include "platform/Fields.h"

namespace tv {

// Icons by index (assets/ui/graphics.json).
struct UIGraphicContents {
    std::vector<SpriteRef> m_Graphics;
    // An empty picture (and a log line) for an index outside the list.
    SpriteRef Get(int index) const;
};

// Message texts by index (assets/ui/messages.json lists them; the words are in the language
// files under "message/NNN"). Authored in logical order; each line is shaped for display
// when taken, so boxes draw them as they are. m_Logical keeps the authored text.
struct UITextContents {
    std::vector<std::string> m_Messages;
    std::vector<std::string> m_Logical;
    std::vector<std::string> m_Keys;    // by index
    std::vector<std::string> m_Inline;  // an entry's own text, for a key no language file has
    // "" (and a log line) for an index outside the list.
    const std::string& Get(int index) const;
};

struct UIData {
    std::vector<std::string> m_UIPrefabs;          // template names of every screen and box
    std::vector<std::string> m_UIElementsPrefabs;  // 0: the list button of list screens
    UIGraphicContents m_UIGraphicContents;
    UITextContents m_UITextContentsContents;
    AnimationCurve m_AnimInCurve_1;
    AnimationCurve m_AnimInCurve_2;
    bool m_UseOverrideTab = false;
    int m_OverrideTabNum = 0;

    // The run's instance, loaded from assets/ui the first time it is asked for.
    static UIData& Get();
    // Reads assets/ui again into the shared instance; returns the problems found
    // ("file: message"), each also logged.
    static std::vector<std::string> Reload();

    // ui_data.json.
    void Reflect(FieldVisitor& v);
};

namespace UIContent {
// Parses the two content lists; problems are "origin: message". Entries carry their own
// "index", which must equal their position, so a list cannot be reordered by accident.
std::vector<std::string> ReadMessages(std::string_view json, const std::string& origin, UITextContents& out);
std::vector<std::string> ReadGraphics(std::string_view json, const std::string& origin, UIGraphicContents& out);
// The language-file key of message `index`.
std::string MessageKey(size_t index);
// Takes every message again in the shown language.
void Localize(UITextContents& texts);
// Shapes every line of a logical text for display.
std::string ShapeLines(std::string_view logical);
}  // namespace UIContent

}  // namespace tv

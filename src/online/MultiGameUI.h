#pragma once
// An in-battle panel of online play: both players' names and pictures by side, a chooser of
// short phrases and emoji shown in speech bubbles and a leave prompt. A chosen phrase or emoji
// also goes to the partner (MatchControl::SendChat), whose panel shows it in the bubble of
// this player's side. Its item buttons only keep their selection state.
#include <string>
#include <vector>

#include "platform/GameObject.h"

namespace tv {

class Image;
class UIText;
class Button;

class MultiGameUI : public Component {
public:
    static inline MultiGameUI* Current = nullptr;
    static constexpr int kItemButtons = 7;
    static constexpr float kBubbleSeconds = 2;

    std::vector<UIText*> m_PlayerNameTexts;     // by side
    std::vector<Image*> m_PlayerIconImages;
    GameObject* m_MessagePanel = nullptr;       // the phrase and emoji chooser
    GameObject* m_ExitMessage = nullptr;        // the leave prompt
    std::vector<GameObject*> m_MessageBobles;   // speech bubbles by side, each with "text-msg"
    std::vector<Image*> m_MessageEmojiImages;   // emoji bubbles by side
    std::vector<UIText*> m_MessageTexts;        // the chooser's phrases
    std::vector<Image*> m_EmojiImages;          // the chooser's emoji
    std::vector<Image*> m_ItemButtons;          // backgrounds of the item buttons
    std::vector<SpriteRef> m_ItemBackSprites;   // 0 the plain background
    GameObject* m_SelectedBack = nullptr;
    int m_StateNum = 0;
    std::vector<Image*> Image_PowerImages;
    std::vector<float> m_CoolDownTimes;

    MultiGameUI();
    ~MultiGameUI() override;
    void Reflect(FieldVisitor& v) override;
    void Start() override;
    void Update() override;

    void Btn_OpenMessagePanel();
    void Btn_CloseMessage();
    void Btn_SelectMessage(int num);
    void Btn_SelectEmoji(int num);
    static constexpr int kChatPhrase = 0, kChatEmoji = 1;  // the kinds of a chat frame

    // Both return false when `num` names no phrase or emoji (nothing is shown).
    bool ShowMessage(bool self, int num);
    bool ShowEmoji(bool self, int num);
    // The partner's chat frame payload (kind "x" number); anything else shows nothing.
    void ReceiveChat(const std::string& payload);
    void Btn_ShowExitPanel();
    void Btn_ExitGameYes();
    void Btn_ExitGameNo();
    void Btn_RemoveObject();
    void EndEquipmentSelect();

private:
    int Side(bool self) const;
    Sequence Co_Bubble(GameObject* bubble);
    SequenceId m_Bubbles[2][2] = {};  // [side][0 text, 1 emoji]
};

}  // namespace tv

#pragma once
// The small panel over an online battle while a connection is away: to the player whose
// connection broke, "coming back..." while the game-server client reconnects; to the partner,
// that the other player's connection broke and how long the battle waits for it. It counts
// the seconds down by the wall clock (the server's window is real time) and blocks nothing:
// the battle goes on beneath it. It closes itself when the battle's end sequence begins.
#include <string>

#include "platform/GameObject.h"

namespace tv {

class UIText;

class ReconnectPanel : public Component {
public:
    // Texts of the shared list: this one for the partner, the next for the player coming back.
    static constexpr int kFirstMessage = 87;
    static constexpr const char* kScreen = "ReconnectUI";
    enum class Kind { PartnerAway = 0, ComingBack = 1 };

    UIText* m_Text = nullptr;
    UIText* m_Seconds = nullptr;
    Kind m_Kind = Kind::PartnerAway;
    double m_EndsAt = 0;  // ClientControl::RealSeconds() when the window ends

    void Reflect(FieldVisitor& v) override;
    void Start() override;
    void Update() override;

    // Opens the panel (or turns the open one to `kind`) for `seconds` from now.
    static void Show(Kind kind, double seconds);
    static void Close();
    static ReconnectPanel* Open();

private:
    void Refresh();
};

}  // namespace tv

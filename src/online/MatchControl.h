#pragma once
// Keeps the two clients of an online battle in step. Each client runs the whole battle; this
// relay sends the local player's moves and the result on channel "g", and turns the other
// client's frames into calls on the local battle controller:
//
//   g*ta%P x A x T x D   the sender's pawn P uses ability A on pawn T of its opponent (the
//                        receiver's own squad) for D damage, as the sender computed it
//   g*dmg%P x D          pawn P of the receiver's squad takes D damage
//   g*eg%R               the battle is over; R is the winning side (0 or 1) or 2 for a draw
//   g*ch%K x N           the sender chose chat phrase N (K 0) or emoji N (K 1); shown in the
//                        receiver's bubble of the sender's side (MultiGameUI)
//
// Sends go out only while the game-server client is connected and the mode is Multiplayer,
// so a battle against the computer stand-in never sends anything. A payload that is not the
// right count of decimal integers changes nothing.
//
// A frame that arrives before the battle is ready (its fighters built and started) waits and
// is played as soon as it is; a move that arrives while the local battle is still playing an
// attack waits until that attack is over, so two attacks never play at once when the clients
// run a little apart. Frames behind a waiting one wait too: they play in the order they came.
//
// After the battle the online end screen offers to play again: AskRematch sends "n*rm"; when
// both players have asked, the server pairs them anew ("fom", "sm") and this relay begins
// that new match through the lobby's own start. When the partner declines or has gone ("rmd",
// or "od" after the end), a player who asked, or asks later, goes back to the lobby with a
// notice. Leaving through the end screen's home button declines first (DeclineRematch).
//
// One per battle scene (m_Main), added to every scene with a battle controller; it is the
// battle's relay (BattleHooks::SetRelay) while it lives.
#include <string>
#include <vector>

#include "battle/BattleHooks.h"
#include "platform/GameObject.h"

namespace tv {

struct GameplayData;
struct PlayerData;

class MatchControl : public Component, public BattleRelay {
public:
    static inline MatchControl* m_Main = nullptr;
    static constexpr float kLostConnectionSeconds = 3;

    PlayerData* m_PlayerData = nullptr;
    GameplayData* m_GameplayData = nullptr;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void SendGameMessage(const std::string& data);
    void SendTurnAction(int charNum, int actionNum, int enmeyNum, int damage) override;
    void SendDamage(int charNum, int damage);
    void SendEndGame(int state) override;
    void SendUsePower(int powerNum);
    void SendChat(int kind, int num);
    // The local player quits: the partner is told in the quit path's own form ("eg" and the
    // digit, which a receiving client does not act on; the partner learns of it from "od")
    // and the connection is closed on purpose.
    void LeaveBattle(int result) override;

    void RespondTurnAction(const std::string& data);
    void RespondDamage(const std::string& data);
    void RespondEndGame(const std::string& data);
    void HandleOtherDisconnected();
    void HandleConnectionLost();

    static constexpr int kRematchAskedText = 89;     // the partner asks to play again
    static constexpr int kRematchWaitingText = 90;   // asked; waiting for the partner
    static constexpr int kRematchDeclinedText = 91;  // no second match
    // What the end screen tells about playing again: one of the texts above, or -1.
    int RematchNotice() const;
    void AskRematch();
    void DeclineRematch();
    void HandleRematchAsked();
    // "rmd": the partner declined or is gone; during the battle it counts as the partner leaving.
    void HandleRematchDeclined();
    // The new match's pairing frames, taken only once this player has asked to play again.
    bool HandleRematchFound(const std::string& profile);
    void HandleRematchStart(const std::string& side);

private:
    struct HeldFrame {
        enum class Kind { TurnAction, Damage, EndGame } kind;
        std::vector<int> numbers;
    };
    Sequence Co_HandleConnectionLost();
    void BackToLobby();
    void SendNetwork(const char* code);
    bool CanPlayNow(const HeldFrame& frame);
    void Take(HeldFrame frame);
    void Play(const HeldFrame& frame);
    std::vector<HeldFrame> m_Held;
    bool m_BattleReady = false;
    bool m_RematchAsked = false;
    bool m_PartnerAsked = false;
    bool m_PartnerGone = false;
    bool m_Leaving = false;
};

}  // namespace tv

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

private:
    struct HeldFrame {
        enum class Kind { TurnAction, Damage, EndGame } kind;
        std::vector<int> numbers;
    };
    Sequence Co_HandleConnectionLost();
    bool CanPlayNow(const HeldFrame& frame) const;
    void Take(HeldFrame frame);
    void Play(const HeldFrame& frame);
    std::vector<HeldFrame> m_Held;
};

}  // namespace tv

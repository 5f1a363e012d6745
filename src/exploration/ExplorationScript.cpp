// Script commands for runs on the map:
//   expect-gameplay FIELD VALUE   a field of the match set-up (m_LevelNum, m_FieldNum, m_GameMode, ...)
//   explore-warp level|chest N    puts the squad next to marker N or chest N (screenshots, checks)
#include <string>

#include "data/GameRecords.h"
#include "exploration/Chest.h"
#include "exploration/ExplorationCamera.h"
#include "exploration/ExplorationControl.h"
#include "exploration/ExplorationPawn.h"
#include "exploration/LevelPoint.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/ScriptCommands.h"
#include "platform/physics/Rigidbody2D.h"

namespace tv {
namespace {

// Reads the integer (and enumeration, and flag) fields of a record by name.
class IntReader : public FieldVisitor {
public:
    explicit IntReader(std::string name) : m_Name(std::move(name)) {}
    bool found = false;
    int value = 0;

    // The visitor receives references to the live fields but only copies from them, so a check
    // cannot change the record.
    void Field(std::string_view name, int& v) override { Take(name, v); }
    void Field(std::string_view name, bool& v) override { Take(name, v ? 1 : 0); }
    // The kinds below are passed over and leave found false, so asking for one of them gives the
    // same error as an unknown name.
    void Field(std::string_view, float&) override {}
    void Field(std::string_view, std::string&) override {}
    void Field(std::string_view, Vec2&) override {}
    void Field(std::string_view, Vec3&) override {}
    void Field(std::string_view, Color&) override {}
    void Field(std::string_view, SpriteRef&) override {}
    void Field(std::string_view, std::vector<int>&) override {}
    void Field(std::string_view, std::vector<float>&) override {}
    void Field(std::string_view, std::vector<std::string>&) override {}
    void Field(std::string_view, std::vector<SpriteRef>&) override {}
    void ObjectRef(std::string_view, std::function<void(GameObject*)>) override {}
    void ObjectRefList(std::string_view, std::function<void(std::vector<GameObject*>)>) override {}
    // The callback is not run, so fields inside nested records are not searched.
    void Record(std::string_view, const std::function<void(FieldVisitor&)>&) override {}
    void RecordList(std::string_view, size_t, const std::function<void(size_t)>&,
                    const std::function<void(size_t, FieldVisitor&)>&) override {}

private:
    void Take(std::string_view name, int v) {
        if (name != m_Name) return;
        found = true;
        value = v;
    }
    std::string m_Name;
};

// An empty result means success and any other text is the failure message. Values are compared as
// text, so a flag must be given as 0 or 1, and "03" does not match 3.
std::string ExpectGameplay(ScriptContext&, const std::vector<std::string>& w) {
    if (w.size() < 3) return "usage: expect-gameplay FIELD VALUE";
    auto* records = GameRecords::Current();
    if (!records) return "there are no game records in this run";
    IntReader reader(w[1]);
    records->m_GameplayData.Reflect(reader);
    if (!reader.found) return "GameplayData has no whole-number field " + w[1];
    if (std::to_string(reader.value) != w[2]) return w[1] + " is " + std::to_string(reader.value);
    return "";
}

std::string Warp(ScriptContext& runner, const std::vector<std::string>& w) {
    if (w.size() < 3 || (w[1] != "level" && w[1] != "chest")) return "usage: explore-warp level|chest N";
    auto* control = ExplorationControl::m_Current;
    if (!control || !control->Leader()) return "the map is not running";
    int n = 0;
    // std::stoi throws on text without a leading number and on overflow. It stops at the first
    // character that is not a digit, so "3x" is taken as 3.
    try {
        n = std::stoi(w[2]);
    } catch (...) {
        return "usage: explore-warp level|chest N";
    }
    GameObject* target = nullptr;
    if (w[1] == "level") {
        if (n < 0 || size_t(n) >= control->m_LevelPoints.size()) return "no marker " + w[2];
        target = &control->m_LevelPoints[size_t(n)]->gameObject();
    } else {
        // Markers are picked by their place in the list, but chests by m_ID, which needs a search.
        // If two chests share a number, the last one visited is taken.
        for (Chest* chest : control->scene().FindComponents<Chest>())
            if (chest->m_ID == n) target = &chest->gameObject();
        if (!target) return "no chest " + w[2];
    }
    // The offset is about 51 units long, within both the marker reach of 140 and the chest radius
    // of 70, so the leader can find the target by its usual checks. A leader still holding another
    // marker or chest spends one update letting go of it first.
    Vec2 spot = target->Position().xy() + Vec2{-45, -25};
    for (ExplorationPawn* pawn : control->m_Pawns) {
        // The 70 and 30 repeat FollowPlace for a leader heading (1, 0), the heading set below, so
        // the followers already stand where they want to be. They must be kept in step with
        // kFollowDistance and kFollowAngle.
        Vec2 at = pawn == control->Leader() ? spot : spot - Vec2{70, 0}.Rotated(pawn->m_PawnNum == 1 ? 30.f : -30.f);
        pawn->gameObject().SetPosition(Vec3(at, 0));
        pawn->m_LastMovementDir = {1, 0};
        // Without this the speed from before the warp would carry the walker off its new spot.
        if (auto* body = pawn->GetComponent<Rigidbody2D>()) body->SetVelocity({});
    }
    // The snap follows the moves because the camera's goal is computed from where its target
    // stands now.
    if (auto* camera = ExplorationCamera::m_Main) camera->SnapToTarget();
    runner.Frame();
    return "";
}

TV_SCRIPT_COMMAND("expect-gameplay", ExpectGameplay);
TV_SCRIPT_COMMAND("explore-warp", Warp);

}  // namespace
}  // namespace tv

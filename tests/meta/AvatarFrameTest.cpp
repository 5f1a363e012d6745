#include <gtest/gtest.h>

#include <cmath>

#include "MetaTestSupport.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"

namespace tv::test {
namespace {

// The open inside of a round frame, as a share of the frame picture's width: the rings'
// inner edge (radius 54 of 140), the match's team frames (cream circle of radius 60 of 160),
// else the round backing (radius 62 of 140).
float InnerRadiusShare(const std::string& sprite) {
    if (sprite.find("avatar_ring") != std::string::npos) return 54.0f / 140;
    if (sprite.find("face_frame") != std::string::npos) return 60.0f / 160;
    if (sprite.find("avatar_back") != std::string::npos) return 62.0f / 140;
    return 0;
}

// The round frame drawn with a picture: a ring among its siblings or parent, else a backing.
const Image* FrameOf(const GameObject& picture) {
    const Image* best = nullptr;
    auto consider = [&](const GameObject* g) {
        const Image* im = g ? g->GetComponent<Image>() : nullptr;
        if (!im || g == &picture || InnerRadiusShare(im->m_Sprite.name) == 0) return;
        if (!best || im->m_Sprite.name.find("avatar_ring") != std::string::npos) best = im;
    };
    const GameObject* parent = picture.Parent();
    consider(parent);
    if (parent)
        for (const GameObject* sibling : parent->Children()) consider(sibling);
    return best;
}

class AvatarFrameTest : public MetaFixture {};

// Every player picture lies inside its round frame: a square picture's corners, or a round
// picture's edge, stay within the frame's open circle.
TEST_F(AvatarFrameTest, PlayerPicturesStayInsideTheirRoundFrames) {
    for (const char* name : {"MainMenuUI", "OnlineGameEndUI", "ConnectLobbyUI", "FindMatchUI", "PlayerRankItem",
                             "MatchSetupUI", "GameUI", "MatchStartUI", "SoccerEndUI"}) {
        SCOPED_TRACE(name);
        GameObject* root = scene->Instantiate(name);
        ASSERT_NE(root, nullptr);
        int checked = 0;
        for (Image* im : root->GetComponentsInChildren<Image>(true)) {
            if (im->m_Sprite.name.rfind("avatars/", 0) != 0) continue;
            const Image* frame = FrameOf(im->gameObject());
            if (!frame) continue;
            ++checked;
            Rect p = UI::ComputeElement(im->gameObject()).Bounds();
            Rect f = UI::ComputeElement(frame->gameObject()).Bounds();
            Vec2 c = f.Center();
            float radius = InnerRadiusShare(frame->m_Sprite.name) * f.w;
            float farthest = im->m_Round
                                 ? std::hypot(p.Center().x - c.x, p.Center().y - c.y) + std::max(p.w, p.h) / 2
                                 : std::hypot(std::max(std::fabs(p.x - c.x), std::fabs(p.x + p.w - c.x)),
                                              std::max(std::fabs(p.y - c.y), std::fabs(p.y + p.h - c.y)));
            EXPECT_LE(farthest, radius + 0.5f) << im->gameObject().name << " pokes out of " << frame->gameObject().name;
        }
        EXPECT_GT(checked, 0);
        scene->Destroy(root);
        Step();
    }
}

}  // namespace
}  // namespace tv::test

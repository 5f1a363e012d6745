// The update answer of the game-server client and the rating answer of the online end
// screen open the store page the settings give for the build's store.
#include "OnlineTestSupport.h"
#include "core/Settings.h"
#include "online/OnlineGameEndUI.h"
#include "platform/DeviceServices.h"

namespace tv::test {
namespace {

class StoreLinksTest : public OnlineFixture {};

TEST_F(StoreLinksTest, UpdateAndRatingOpenTheConfiguredPagesOfTheBuildsStore) {
    const std::string none = "(nothing opened)";
    struct Case {
        bool bazaar, myket;
        std::string update, rating;
    } cases[] = {
        {true, false, "bazaar://details?id=com.Vantor.Tarvona", "bazaar://details?id=com.Vantor.Tarvona"},
        {false, true, "myket://details?id=com.Vantor.Tarvona", "myket://comment?id=com.Vantor.Tarvona"},
        {false, false, none, none},
    };
    Settings::Load("");
    LoadMenu();
    auto* end = scene->CreateObject("OnlineGameEndUI")->AddComponent<OnlineGameEndUI>();
    for (auto& c : cases) {
        SCOPED_TRACE(c.update);
        records->m_DataStorage.m_BazaarBuildType = c.bazaar;
        records->m_DataStorage.m_MyketBuildType = c.myket;
        DeviceServices::OpenURL(none);
        EXPECT_TRUE(client->UpdateGameFromStore());
        EXPECT_EQ(DeviceServices::LastOpenedURL(), c.update);
        DeviceServices::OpenURL(none);
        EXPECT_TRUE(end->ExitRate_Yes());
        EXPECT_EQ(DeviceServices::LastOpenedURL(), c.rating);
        EXPECT_TRUE(records->m_DataStorage.m_PlayerCommented);
    }
}

}  // namespace
}  // namespace tv::test

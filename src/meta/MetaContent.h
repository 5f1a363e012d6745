#pragma once
// The meta-game's authored numbers and texts (assets/catalogue/meta.json): video allowances,
// prices, the hub's tabs and the texts the screens write themselves. Loaded on first use;
// the defaults below are the shipped values, so a missing file still plays.
#include <string>
#include <vector>

#include "platform/Fields.h"

namespace tv {

// A pack of gems the shop sells for coins.
struct GemPack {
    int m_Gems = 5;
    int m_PriceInCoin = 1000;
    void Reflect(FieldVisitor& v) {
        v.Field("m_Gems", m_Gems);
        v.Field("m_PriceInCoin", m_PriceInCoin);
    }
};

struct MetaContent {
    int m_FreeCoinVideoCoins = 50;         // one free-coin video on the hub, the shop and the stadium
    int m_FreeCoinVideosBeforeWait = 3;    // the video that takes the counter above this starts the wait
    int m_PowerVideosBeforeWait = 2;
    int m_UpgradePriceBase = 5;            // gems for level L -> L + 1: base + step * L
    int m_UpgradePriceStep = 5;
    int m_MaxCharacterLevel = 4;
    int m_UnlockCharacterXP = 20;
    int m_UnlockAccessoryXP = 10;
    int m_DailyRewardDays = 10;
    std::vector<int> m_CharacterListOrder{0, 2, 3, 1, 4, 5, 6, 7, 8, 9};
    std::vector<std::string> m_TabUIs{"MainMenuUI", "SquadUI", "AchievementsUI", "CoinShopUI", "DailyRewardUI",
                                      "PlayerProgressUI"};
    int m_DefaultTab = 0;
    std::vector<GemPack> m_GemPacks{{5, 1000}, {12, 2200}, {30, 5000}};
    // Shaped texts, stored in display order.
    std::string m_TxtMinutes = "ﻪﻘﯿﻗﺩ ";
    std::string m_TxtHoursAnd = " و ﺖﻋﺎﺳ ";
    std::string m_TxtWatchVideo = "ﻮﺋﺪﯾﻭ ﯼﺎﺷﺎﻤﺗ";
    std::string m_TxtPowerVideo = "ﻦﯿﺒﺑ ﻩﺎﺗﻮﮐ ﻮﯾﺪﯾﻭ";
    std::string m_TxtSkinsTitle = "ﯽﻧﺎﻣﺮﻬﻗ ﯼﺎﻫ ﺱﺎﺒﻟ";
    std::string m_TxtWeaponsTitle = "ﯽﻧﺎﻣﺮﻬﻗ ﯼﺎﻫ ﻪﺤﻠﺳﺍ";
    std::vector<std::string> m_Credits;  // the settings screen's credits, one line each

    // The run's instance, read from assets the first time it is asked for.
    static MetaContent& Get();
    // Reads the file again; the problems found ("file: message").
    static std::vector<std::string> Reload();
    void Reflect(FieldVisitor& v);
};

}  // namespace tv

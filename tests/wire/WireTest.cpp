// The game socket's frames and records, as both ends read and write them.
#include <gtest/gtest.h>

#include <climits>

#include "core/wire/Codes.h"
#include "core/wire/Frame.h"
#include "core/wire/Records.h"

namespace tv::wire {
namespace {

// A frame is one channel character, "*", a code that isn't empty, and optionally "%" with a
// payload. The payload ends at the next "%" or "*", so "n*fi%a%b" yields "a" and drops the rest.
TEST(WireFrame, OneReadingRuleForEveryFrame) {
    struct Case {
        const char* text;
        bool read;
        const char* channel;
        const char* code;
        const char* payload;  // null: none
    };
    const Case cases[] = {
        {"n*fm", true, "n", "fm", nullptr},
        {"n*sm%1", true, "n", "sm", "1"},
        {"g*ta%2x1x0x35", true, "g", "ta", "2x1x0x35"},
        {"n*sm%", true, "n", "sm", nullptr},              // an empty payload is none
        {"n*fi%a%b", true, "n", "fi", "a"},               // nothing after a second "%"
        {"n*fi%a*b", true, "n", "fi", "a"},               // nor after a second "*"
        {"n*fm*junk", true, "n", "fm", nullptr},
        {"x*zz%9", true, "x", "zz", "9"},                 // any channel letter reads; callers pick
        {"n*", false, "", "", nullptr},                    // no code
        {"n*%1", false, "", "", nullptr},                  // empty code
        {"nn*fm", false, "", "", nullptr},                 // a channel is one character
        {"*fm", false, "", "", nullptr},
        {"**fm", false, "", "", nullptr},
        {"fm", false, "", "", nullptr},
        {"", false, "", "", nullptr},
        {"{\"t\":\"GetAllPlayers\"}", false, "", "", nullptr},
    };
    for (const auto& c : cases) {
        auto frame = ParseFrame(c.text);
        ASSERT_EQ(frame.has_value(), c.read) << c.text;
        // Refused frames have nothing more to compare, and the optional may not be read.
        if (!frame) continue;
        EXPECT_EQ(frame->Channel, c.channel) << c.text;
        EXPECT_EQ(frame->Code, c.code) << c.text;
        // The null case needs its own branch, because a string_view can't be built from a null
        // pointer.
        if (c.payload) EXPECT_EQ(frame->Payload, std::string_view(c.payload)) << c.text;
        else EXPECT_FALSE(frame->Payload) << c.text;
    }
}

TEST(WireFrame, WritingIntroductionAndBareJson) {
    EXPECT_EQ(MakeFrame(Codes::MSG_Network, Codes::NM_FindMatch), "n*fm");
    EXPECT_EQ(MakeFrame(Codes::MSG_Game, MakeBody(Codes::GM_EndGame, "1")), "g*eg%1");
    // Numbers are joined with "x" and a minus sign stays with its number, so 0 and -35 become
    // "0x-35".
    EXPECT_EQ(MakeFrame(Codes::MSG_Game, Codes::GM_TurnAction, JoinNumbers({2, 1, 0, -35})), "g*ta%2x1x0x-35");
    // The introduction's profile is the whole rest, raw "%" and "*" included.
    EXPECT_EQ(IntroductionProfile("p*gpd%{\"Nm\":\"a%b*c\"}"), std::string_view("{\"Nm\":\"a%b*c\"}"));
    // The prefix must match in full: a shorter code or another channel gives no profile.
    // ParseFrame couldn't serve here, since it would cut the profile at its first "%" or "*".
    EXPECT_FALSE(IntroductionProfile("p*gp%{}"));
    EXPECT_FALSE(IntroductionProfile("n*gpd%{}"));
    EXPECT_TRUE(IsJsonObjectText(" \n{\"t\":\"x\"}"));
    EXPECT_FALSE(IsJsonObjectText("n*fm"));
    EXPECT_FALSE(IsJsonObjectText("   "));
}

TEST(WireFrame, GameNumbersAreExactCountsOfIntsInRange) {
    struct Case {
        const char* payload;
        size_t count;
        std::optional<std::vector<int>> numbers;
    };
    // The payload must hold exactly `count` plain decimal ints. "0x10" is not hexadecimal: "x"
    // separates, so it holds 0 and 10, two numbers where one is asked for. Empty fields, a plus
    // sign, spaces and fractions are refused as well, and so is an empty payload, even with a
    // count of 0.
    const Case cases[] = {
        {"2x1x0x35", 4, std::vector<int>{2, 1, 0, 35}},
        {"-3x7", 2, std::vector<int>{-3, 7}},
        {"2147483647x-2147483648", 2, std::vector<int>{INT_MAX, INT_MIN}},
        {"2147483648x0", 2, std::nullopt},   // beyond int: refused, never wrapped
        {"-2147483649x0", 2, std::nullopt},
        {"99999999999999999999", 1, std::nullopt},
        {"1x2x3", 4, std::nullopt},
        {"1x2x3x4x5", 4, std::nullopt},
        {"1xx2", 3, std::nullopt},
        {"1x2x", 2, std::nullopt},
        {"+1", 1, std::nullopt},
        {"1.5", 1, std::nullopt},
        {" 1", 1, std::nullopt},
        {"0x10", 1, std::nullopt},
        {"", 1, std::nullopt},
        {"", 0, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadNumbers(c.payload, c.count), c.numbers) << c.payload;
}

TEST(WireRecords, HostileNumbersAreClampedOrRefusedByMeaning) {
    // The defaults of 0 serve the rows that test another member: Lv must then read as 0.
    struct Case {
        const char* member;  // JSON text of one member
        bool read;
        int lv = 0;           // expected level when read
        int firstCh = 0;      // expected Ch[0] when read and present
    };
    // Out-of-range numbers follow two rules. Lv and ChL are clamped into 0..INT_MAX, while a value
    // beyond int in Ch, Im or AP refuses the whole record. Fractions are cut off, so 3.9 reads as
    // 3, and a wrong JSON type is always refused.
    const Case cases[] = {
        {R"("Lv":7)", true, 7},
        {R"("Lv":1e46)", true, INT_MAX},      // a level: clamped
        {R"("Lv":-1e46)", true, 0},
        {R"("Lv":-4)", true, 0},
        {R"("Lv":2147483648)", true, INT_MAX},
        {R"("Lv":18446744073709551615)", true, INT_MAX},
        {R"("Lv":3.9)", true, 3},
        {R"("Lv":1e400)", false},             // not a finite number
        {R"("Lv":"7")", false},
        {R"("Ch":[4,1e46,0])", false},       // an index: refused
        {R"("Ch":[-2147483649])", false},
        {R"("Ch":[2147483647])", true, 0, INT_MAX},
        {R"("Ch":[-1])", true, 0, -1},
        {R"("Ch":[2.5])", true, 0, 2},
        {R"("Ch":[true])", false},
        {R"("Im":9223372036854775807)", false},
        {R"("AP":[1,2,-1e20])", false},
        {R"("ChL":[1e46,-3])", true},
    };
    for (const auto& c : cases) {
        std::string json = std::string(R"({"Nm":"n",)") + c.member + "}";
        auto m = PlayerDataMessage::FromJson(json);
        ASSERT_EQ(m.has_value(), c.read) << json;
        if (!m) continue;
        EXPECT_EQ(m->Lv, c.lv) << json;
        // Ch is empty in rows that don't set it, so its first element is read only when there is
        // one.
        if (!m->Ch.empty()) EXPECT_EQ(m->Ch[0], c.firstCh) << json;
    }
    // Clamping works per element: 1e46 becomes INT_MAX and -3 becomes 0, and the list keeps its
    // length.
    EXPECT_EQ(PlayerDataMessage::FromJson(R"({"ChL":[1e46,-3]})")->ChL, (std::vector<int>{INT_MAX, 0}));

    // 4294967297 is 2^32 + 1. Cut to 32 bits it would turn into a harmless-looking 1, so it has to
    // be refused before any narrowing.
    EXPECT_FALSE(ClanDataMessage::FromJson(R"({"N":"Lions","MO":[1,4294967297]})"));
    auto list = LobbyPlayer::ListFromJson(R"([{"ID":"5","Nm":"x","Lv":1e46}])");
    ASSERT_TRUE(list);
    EXPECT_EQ((*list)[0].Lv, INT_MAX);
    // An ID must be a JSON string, and the list must be an array even for a single player.
    EXPECT_FALSE(LobbyPlayer::ListFromJson(R"([{"ID":5}])"));
    EXPECT_FALSE(LobbyPlayer::ListFromJson(R"({"ID":"5"})"));
}

TEST(WireRecords, WrittenBytesAreThePeersAndReadBack) {
    PlayerDataMessage p;
    p.Nm = "50% *best*";
    p.ID = "12";
    p.Lv = 4;
    p.Ch = {0, 3, 7};
    p.AP = {1, 2};
    const std::string written = p.ToJson();
    EXPECT_EQ(written,
              R"({"Nm":"50\u0025 \u002abest\u002a","Em":"","ID":"12","Lv":4,"Ch":[0,3,7],"ChL":[],"ChS":[],)"
              R"("ChW":[],"Im":0,"AP":[1,2],"CN":""})");
    // Written text rides as a payload: the frame gives it back whole.
    const std::string text = MakeFrame(Codes::MSG_Network, Codes::NM_FoundMatch, written);
    auto frame = ParseFrame(text);
    ASSERT_TRUE(frame && frame->Payload);
    auto back = PlayerDataMessage::FromJson(*frame->Payload);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Nm, p.Nm);
    EXPECT_EQ(back->Ch, p.Ch);
    // Tk was not set, so it is missing from the written text and must read back as empty.
    EXPECT_TRUE(back->Tk.empty());

    p.Tk = "secret";
    EXPECT_NE(p.ToJson().find(R"(,"Tk":"secret"})"), std::string::npos) << "the session goes last, only when set";

    EXPECT_EQ((ClanDataMessage{"Lions", {"81", "82"}, {1, 0, 0, 0, 0}}).ToJson(),
              R"({"N":"Lions","PN":["81","82"],"MO":[1,0,0,0,0]})");
    EXPECT_EQ((ServerMessage{Codes::SM_ClientsCount, "17"}).ToJson(), R"({"t":"ClientsCount","d":"17"})");
    // Unlike the player record, this list keeps "%" raw. It travels inside a ServerMessage's JSON
    // here and not as a frame payload.
    std::string players = LobbyPlayer::ListToJson({{"5", "a%b", 3}});
    EXPECT_EQ(players, R"([{"ID":"5","Nm":"a%b","Lv":3}])");
    // The list is JSON text inside a JSON string, so its quotes are escaped once more on writing
    // and must come back whole for the second parse.
    auto answer = ServerMessage::FromJson(ServerMessage{Codes::SM_GetAllPlayers, players}.ToJson());
    ASSERT_TRUE(answer);
    EXPECT_EQ(LobbyPlayer::ListFromJson(answer->d)->at(0).Nm, "a%b");
}

TEST(WireRecords, OnlyObjectsOfTheRightMemberTypesAreRecords) {
    // Covers empty text, values that aren't objects, cut-off JSON, and members of the wrong type.
    for (const char* text : {"", "[]", "7", "\"x\"", "{", R"({"t":5})", R"({"d":["x"]})"})
        EXPECT_FALSE(ServerMessage::FromJson(text)) << text;
    // Unknown members are skipped, and a null member reads as if it were absent, leaving d empty.
    // Only a present value of the wrong type refuses the record.
    auto extra = ServerMessage::FromJson(R"({"t":"GameMessage","x":[1],"d":null})");
    ASSERT_TRUE(extra);
    EXPECT_EQ(extra->t, "GameMessage");
    EXPECT_EQ(extra->d, "");
    EXPECT_FALSE(ClanDataMessage::FromJson(R"({"PN":[1]})"));
    EXPECT_FALSE(PlayerDataMessage::FromJson(R"({"Ch":5})"));
}

}  // namespace
}  // namespace tv::wire

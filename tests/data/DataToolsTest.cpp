// The real program's `content` and `progress` subcommands.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

#include "DataTestSupport.h"
#include "platform/RecordIO.h"

namespace tv {
namespace {

// An exitCode of -1 stands for a command that did not exit normally; it is also the value before
// any run.
struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs `tarvona ARGS` with the given assets folder, feeding `input` on stdin.
RunResult RunTarvona(const std::string& args, const std::string& assets, const std::string& input = "") {
    test::TempDir io;
    auto in = io.path() / "in", out = io.path() / "out", err = io.path() / "err";
    test::WriteFile(in, input);
    // The shell splits `args` as it stands, so callers put their own quotes round paths. The paths
    // added here are in single quotes, which keeps spaces in them but means that none may hold a
    // single quote.
    std::string command = "TARVONA_ASSETS='" + assets + "' '" TARVONA_BINARY_DIR "/tarvona' " + args + " <'" +
                          in.string() + "' >'" + out.string() + "' 2>'" + err.string() + "'";
    int status = std::system(command.c_str());
    RunResult r;
    // std::system gives back a wait status and not the exit code itself, hence the two macros.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = test::ReadFile(out);
    r.err = test::ReadFile(err);
    return r;
}

// The fields of `progress show` that a fresh install must print.
struct ShownProgress {
    // The numbers start at -1, which no test here expects, so a field missing from the output
    // cannot pass for a real 0.
    int coin = -1, gem = -1, lastLevel = -1, wheel = -1;
    std::vector<int> squad;
    std::string name;
    int characters = -1;
    bool ok = false;
};

// Reads the printed JSON back through RecordIO, asking only for the fields that the tests compare.
ShownProgress ReadShown(const std::string& json) {
    ShownProgress s;
    size_t characters = 0;
    auto problems = RecordIO::Read(
        json, "progress show",
        [&](FieldVisitor& v) {
            v.Record("DataStorage", [&](FieldVisitor& f) {
                f.Field("Coin", s.coin);
                f.Field("Gem", s.gem);
                f.Field("m_LastLevelNum", s.lastLevel);
                f.Field("m_RewardWheelCount", s.wheel);
                f.Field("m_CharactersNumber", s.squad);
                // Only the length of the list is wanted: the first callback notes it and the
                // second reads nothing from an entry.
                f.RecordList("m_Characters", 0, [&](size_t n) { characters = n; }, [](size_t, FieldVisitor&) {});
            });
            v.Record("PlayerData", [&](FieldVisitor& f) { f.Field("m_PlayerName", s.name); });
        },
        true);
    s.characters = int(characters);
    // Nested records report the members this reader did not ask for; only real errors count.
    s.ok = true;
    // A single problem of another kind turns `ok` false, and later ones cannot turn it back.
    for (auto& p : problems) s.ok &= p.find("unknown field") != std::string::npos;
    return s;
}

// The fixture catalogue with what the program needs besides: its default settings and the
// shipped screen lists (the content check covers them too).
class ProgramAssets : public test::FixtureCopy {
public:
    ProgramAssets() {
        const std::filesystem::path shipped(TARVONA_ASSET_DIR);
        std::filesystem::copy_file(shipped / "settings.default.conf", path() / "settings.default.conf");
        std::filesystem::copy(shipped / "ui", path() / "ui", std::filesystem::copy_options::recursive);
        // The shipped messages take their words from the language files.
        std::filesystem::copy(shipped / "lang", path() / "lang", std::filesystem::copy_options::recursive);
        // The fixture may already hold some of these folders and pictures. Existing folders are
        // accepted, and skip_existing keeps the fixture's own picture where both have one.
        for (const char* pictures : {"icons/items", "icons/powers", "icons/rewards", "ui/icons"}) {
            std::filesystem::create_directories(path() / "art" / pictures);
            std::filesystem::copy(shipped / "art" / pictures, path() / "art" / pictures,
                                  std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
        }
    }
};

TEST(DataTools, ProgressShowOnAFreshDataDirPrintsTheDefaults) {
    test::TempDir data;
    // A password saved earlier must never be printed.
    ASSERT_TRUE(CredentialStore::Open(data.str()));
    CredentialStore::Set("m_PlayerPassword", "do-not-print-me");
    // Closed before the run, since the program is another process that opens the same folder
    // itself.
    CredentialStore::Close();

    ProgramAssets assets;
    RunResult r = RunTarvona("progress show --data-dir '" + data.str() + "'", assets.str());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ShownProgress s = ReadShown(r.out);
    EXPECT_TRUE(s.ok) << r.out;
    EXPECT_EQ(s.coin, 0);
    EXPECT_EQ(s.gem, 0);
    EXPECT_EQ(s.lastLevel, 0);
    EXPECT_EQ(s.wheel, 0);
    EXPECT_EQ(s.squad, (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(s.name, "Player");
    EXPECT_EQ(s.characters, 10);
    // Neither the value nor its key may appear, so a password field printed empty would fail as
    // well.
    EXPECT_EQ(r.out.find("do-not-print-me"), std::string::npos);
    EXPECT_EQ(r.out.find("m_PlayerPassword"), std::string::npos);
}

TEST(DataTools, ProgressResetAsksFirst) {
    test::TempDir data;
    ProgramAssets assets;
    const std::string kFixture = assets.str();
    std::string dir = " --data-dir '" + data.str() + "'";

    struct Case {
        std::string args, input;
        int exitCode;
        int coinAfter;
    };
    // Only `y` resets. An empty line counts as a no and ends with 1 just like `n`, and the 750
    // coins are then still there.
    const Case cases[] = {
        {"progress reset" + dir, "n\n", 1, 750},
        {"progress reset" + dir, "\n", 1, 750},
        {"progress reset" + dir, "y\n", 0, 0},
    };
    for (const Case& c : cases) {
        // The balance is put back on every pass and the store closed again before the program
        // opens it, so no case depends on the one before.
        ASSERT_TRUE(Prefs::Open(data.str()));
        Prefs::SetInt("Coin", 750);
        Prefs::Close();
        RunResult r = RunTarvona(c.args, kFixture, c.input);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.input << r.err;
        EXPECT_NE(r.out.find("[y/N]"), std::string::npos);
        // A second run of the program reports the balance, so what is compared has reached the
        // disk.
        EXPECT_EQ(ReadShown(RunTarvona("progress show" + dir, kFixture).out).coin, c.coinAfter) << c.input;
    }
    // Nothing is fed on stdin here, so exit code 0 together with no prompt shows that the question
    // was skipped and not answered.
    RunResult yes = RunTarvona("progress reset --yes" + dir, kFixture);
    EXPECT_EQ(yes.exitCode, 0) << yes.err;
    EXPECT_EQ(yes.out.find("[y/N]"), std::string::npos);
}

TEST(DataTools, ContentCheckPassesOnTheFixture) {
    test::TempDir data;
    ProgramAssets assets;
    RunResult r = RunTarvona("content check --data-dir '" + data.str() + "'", assets.str());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("\"ok\": true"), std::string::npos) << r.out;
    // The count is compared as well as `ok`, so a check that passed because it read no levels
    // would still fail here.
    EXPECT_NE(r.out.find("\"m_Levels\": 30"), std::string::npos) << r.out;
}

// Breaks one reference per case and expects the message to name the file, the entry and the
// missing target. In the first case the skin list of c3 changes from s3 to s77, and the message
// leads from the file through index 3 and the id to the field.
TEST(DataTools, ContentCheckNamesTheBrokenEntry) {
    struct Case {
        const char* file;
        const char* from;
        const char* to;
        const char* expected;
    };
    const Case cases[] = {
        {"characters.json", R"("m_Skins": ["s3"])", R"("m_Skins": ["s77"])",
         "catalogue/characters.json: m_Characters[3] \"c3\": m_Skins: no entry \"s77\""},
        {"skins.json", R"("id": "s2", "m_Prefab": "Fighter")", R"("id": "s2", "m_Prefab": "NoSuchFighter")",
         "catalogue/skins.json: m_CharacterSkins[2]/m_Prefab: no template \"NoSuchFighter\""},
        {"avatars.json", "icons/avatar.svg", "icons/missing.svg",
         "catalogue/avatars.json: m_PlayerAvatars[0]: no picture art/icons/missing.svg"},
    };
    for (const Case& c : cases) {
        // A new copy on each pass keeps one broken entry from showing up in the next case.
        ProgramAssets copy;
        test::TempDir data;
        copy.Edit(c.file, c.from, c.to);
        RunResult r = RunTarvona("content check --data-dir '" + data.str() + "'", copy.str());
        EXPECT_NE(r.exitCode, 0) << c.expected;
        // The result is split over two streams: the message is on stderr, the JSON with `ok` on
        // stdout.
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
        EXPECT_NE(r.out.find("\"ok\": false"), std::string::npos) << r.out;
    }
}

}  // namespace
}  // namespace tv

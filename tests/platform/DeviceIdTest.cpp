/*
 * Tests an identifier kept in a file of the data folder, and a generator of random text. The
 * identifier follows whichever folder was set last and whatever its file currently holds, so the
 * first test switches folders and rewrites the file between calls to Get.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "platform/DeviceId.h"

namespace tv {
namespace {

// The process id keeps simultaneous runs apart, and clearing first removes leftovers from an
// earlier run that had the same id.
std::filesystem::path NewFolder(int n) {
    auto p = std::filesystem::temp_directory_path() / ("tarvona-device-" + std::to_string(getpid()) + "-" + std::to_string(n));
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p;
}

TEST(DeviceIdTest, MadeOnceAndKeptPerDataFolder) {
    auto a = NewFolder(0), b = NewFolder(1);
    DeviceId::SetDataDir(a.string());
    std::string first = DeviceId::Get();
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(DeviceId::Get(), first) << "the same folder answers the same identifier";
    struct stat st {};
    ASSERT_EQ(stat((a / "device_id").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u) << "owner only";

    DeviceId::SetDataDir(b.string());
    EXPECT_NE(DeviceId::Get(), first);
    // No SetDataDir call follows the copy, so Get must notice the changed file by itself.
    std::filesystem::copy_file(a / "device_id", b / "device_id", std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(DeviceId::Get(), first) << "a copied file makes two folders one device";

    // The temporary stream is destroyed at the end of the statement, which flushes the text before
    // Get reads it.
    std::ofstream(b / "device_id") << "not-an-id\n";
    std::string fresh = DeviceId::Get();
    EXPECT_EQ(fresh.size(), 32u);
    EXPECT_NE(fresh, "not-an-id");
    std::ofstream(b / "device_id") << "0123456789abcdef\n";
    EXPECT_EQ(DeviceId::Get(), "0123456789abcdef") << "an older install's identifier is kept";
    DeviceId::SetDataDir("");
    EXPECT_TRUE(DeviceId::Get().empty());
    std::filesystem::remove_all(a);
    std::filesystem::remove_all(b);
}

TEST(SecureRandomTest, LettersAndDigitsThatDoNotRepeat) {
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        std::string t = SecureRandom::Text(24);
        ASSERT_EQ(t.size(), 24u);
        for (char c : t) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << t;
        seen.insert(t);
    }
    // A set drops duplicates, so 50 entries mean that all 50 texts differed.
    EXPECT_EQ(seen.size(), 50u);
}

}  // namespace
}  // namespace tv

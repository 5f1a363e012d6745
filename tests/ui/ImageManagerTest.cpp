// Pictures built on the device go to the player's own cache folder, named by a hash of their
// content, written exclusively, and only when they decode.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/FileCache.h"
#include "platform/render/Screenshot.h"
#include "ui/ImageManager.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, so comparing it with the expected content
// fails instead of throwing.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Points the cache at a new temporary folder for each test, so the player's real cache is not
// touched, and makes a small valid PNG as the picture to store.
class ImageManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tarvona-cache-XXXXXX").string();
        // mkdtemp replaces the X's in the string itself, so the pattern must be writable and holds
        // the real folder name afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Dir = pattern;
        // Copied into a string before setenv, which may make the pointer from getenv invalid.
        if (const char* old = std::getenv("XDG_CACHE_HOME")) m_OldCache = old;
        setenv("XDG_CACHE_HOME", m_Dir.c_str(), 1);
        OffscreenImage image(8, 6);
        ASSERT_TRUE(image.Ok());
        m_Png = image.PngBytes();
        ASSERT_FALSE(m_Png.empty());
    }
    void TearDown() override {
        // An empty old value stands for a variable that was not set, so it is removed and not set
        // to an empty string.
        if (m_OldCache.empty()) unsetenv("XDG_CACHE_HOME");
        else setenv("XDG_CACHE_HOME", m_OldCache.c_str(), 1);
        fs::remove_all(m_Dir);
    }
    fs::path Images() const { return fs::path(m_Dir) / "tarvona" / "images"; }
    std::string m_Dir, m_OldCache, m_Png;
};

TEST_F(ImageManagerTest, PictureIsKeptOwnerOnlyUnderTheHashOfItsContent) {
    SpriteRef sprite = ImageManager::GetSpriteFromBytes(m_Png);
    fs::path expected = Images() / (FileCache::ContentHash(m_Png) + ".png");
    EXPECT_EQ(sprite.name, expected.string());
    EXPECT_EQ(FileCache::ContentHash(m_Png).size(), 64u);
    EXPECT_EQ(ReadFile(expected), m_Png);
    struct stat st {};
    ASSERT_EQ(stat(expected.c_str(), &st), 0);
    // The mask drops the file type bits. What is left must be 0600: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(ImageManager::GetSpriteFromBytes(m_Png).name, sprite.name);  // the same picture once
}

TEST_F(ImageManagerTest, BytesThatDoNotDecodeGiveNothing) {
    // The first three cases begin with the right signature, so a look at the first bytes would
    // accept them and just a full decode turns them away.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"PNG signature, then junk", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64, 'x')},
        {"a PNG cut short", m_Png.substr(0, m_Png.size() / 2)},
        {"JPEG signature, then junk", std::string("\xFF\xD8\xFF", 3) + std::string(64, 'y')},
        {"text", "not a picture at all"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(ImageManager::GetSpriteFromBytes(c.bytes).name.empty()) << c.what;
    }
    // Passes if the folder was not made or is empty: bytes that are refused must leave no file
    // behind.
    EXPECT_FALSE(fs::exists(Images()) && !fs::is_empty(Images()));
}

// Whatever waits under the picture's name (a link to another file, other bytes) is never
// written through or trusted: the cache ends up with a plain file holding the picture.
TEST_F(ImageManagerTest, AnythingElseUnderThePicturesNameIsReplacedNotFollowed) {
    // The test plants something under the picture's name before the manager runs, so it has to
    // make the folder itself.
    fs::create_directories(Images());
    fs::path name = Images() / (FileCache::ContentHash(m_Png) + ".png");
    fs::path victim = fs::path(m_Dir) / "victim.txt";
    for (bool link : {true, false}) {
        SCOPED_TRACE(link ? "a link" : "other bytes");
        std::ofstream(victim) << "keep me";
        // Clears the picture left by the first round. On a link this removes the link and not its
        // target, and a missing name is no error.
        fs::remove(name);
        if (link) fs::create_symlink(victim, name);
        else std::ofstream(name, std::ios::binary) << "other bytes";
        // In the second round this picture has been asked for before, so a remembered name is not
        // enough: the file on disk has to be looked at again.
        EXPECT_EQ(ImageManager::GetSpriteFromBytes(m_Png).name, name.string());
        EXPECT_FALSE(fs::is_symlink(name));
        EXPECT_EQ(ReadFile(name), m_Png);
        // If the write had gone through the link, this file would now hold the PNG.
        EXPECT_EQ(ReadFile(victim), "keep me");
    }
}

}  // namespace
}  // namespace tv

#pragma once
// A scene with the shipped catalogue loaded into the run's records, the preference and
// credential stores open in a throw-away data folder, a UISystem with the shipped screen
// templates, and the log captured.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "SceneFixture.h"
#include "backend/ExchangingJsons.h"
#include "core/Assets.h"
#include "core/Log.h"
#include "data/CatalogueLoader.h"
#include "data/GameRecords.h"
#include "platform/Async.h"
#include "platform/DeviceId.h"
#include "platform/Templates.h"
#include "platform/prefs/CredentialStore.h"
#include "platform/prefs/Prefs.h"
#include "ui/UISystem.h"

namespace tv::test {

class TempFolder {
public:
    // Tag, process id and counter keep folders of parallel processes and of one process apart, for
    // example tarvona-players-812-1.
    explicit TempFolder(const std::string& tag = "backend") {
        static int counter = 0;
        m_Path = std::filesystem::temp_directory_path() /
                 ("tarvona-" + tag + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        // An earlier process with the same id may have left a folder behind.
        std::filesystem::remove_all(m_Path);
        std::filesystem::create_directories(m_Path);
    }
    ~TempFolder() {
        // The overload with an error code does not throw on a failed removal, which would end the
        // program from a destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_Path, ec);
    }
    std::string str() const { return m_Path.string(); }
    const std::filesystem::path& path() const { return m_Path; }

private:
    std::filesystem::path m_Path;
};

class BackendFixture : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        OpenDataDir(m_Data.str());
        records = std::make_unique<GameRecords>();
        // Each catalogue problem is reported as a failure of its own without ending SetUp.
        for (auto& p : LoadCatalogue(Assets::Path("catalogue"), *records)) ADD_FAILURE() << p;
        Templates::Clear();
        Templates::LoadFolder(Assets::Path("templates"));
        manager = scene->CreateObject("UISystem")->AddComponent<UISystem>();
        Step();
    }
    // Background work is drained while the scene still exists, the scene goes before the records
    // its components use, and the stores close last.
    void TearDown() override {
        DrainWorkers();
        SceneFixture::TearDown();
        records.reset();
        Templates::Clear();
        CredentialStore::Close();
        Prefs::Close();
    }
    static void OpenDataDir(const std::string& dir) {
        // Closing first allows a second call in mid-test, which is how a test moves to another
        // device's folder.
        CredentialStore::Close();
        Prefs::Close();
        ASSERT_TRUE(Prefs::Open(dir));
        ASSERT_TRUE(CredentialStore::Open(dir));
        DeviceId::SetDataDir(dir);
    }
    // Steps frames (a millisecond of real time apart, as requests take real time) until
    // the condition holds or `seconds` of real time passed.
    bool StepUntil(const std::function<bool()>& done, float seconds = 20) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
        while (std::chrono::steady_clock::now() < end) {
            if (done()) return true;
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // One last look, as the condition may have come true in the final frame before the
        // deadline.
        return done();
    }
    bool MessageOpen() { return UISystem::FindOpenUIByName("UIMessage_A") != nullptr; }

    TempFolder m_Data;
    std::unique_ptr<GameRecords> records;
    UISystem* manager = nullptr;
};

}  // namespace tv::test

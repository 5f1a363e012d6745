/*
 * Brings the program up in a fixed order and takes it down again. Startup settles the data
 * directory first, because the log file, the default settings path, the preferences, the device id
 * and the credential store are all given it. It returns false when the directory, log, settings or
 * preferences fail, while problems in texts, app.json and templates are only logged. StartScene
 * reads the config that Startup fills, so it belongs after it.
 */
#include "app/MenuWiring.h"
#include "app/Startup.h"

#include <chrono>
#include <filesystem>

#include "core/Assets.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "data/GameRecords.h"
#include "data/LanguageChoice.h"
#include "online/ClientControl.h"
#include "platform/Async.h"
#include "platform/DataDir.h"
#include "platform/DeviceId.h"
#include "platform/Random.h"
#include "platform/RecordIO.h"
#include "platform/SceneManager.h"
#include "platform/Templates.h"
#include "platform/audio/Audio.h"
#include "platform/prefs/CredentialStore.h"
#include "platform/prefs/Prefs.h"
#include "platform/text/Texts.h"
#include "ui/Sound.h"

namespace tv::app {
namespace {
// Empty until Startup sets it; DataDirectory hands out a reference to this same string.
std::string g_DataDir;
}

const std::string& DataDirectory() { return g_DataDir; }

std::string StartScene(const Options& options, const AppConfig& config) {
    return options.scene.empty() ? config.m_StartScene : options.scene;
}

bool Startup(const Options& options, AppConfig& config) {
    g_DataDir = options.dataDir.empty() ? DataDir::Default() : options.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(g_DataDir, ec);
    if (ec) {
        Log::Errorf("Error: cannot create the data directory {}: {}", g_DataDir, ec.message());
        return false;
    }
    if (!DataDir::Usable(g_DataDir) || !Log::OpenFile(g_DataDir + "/tarvona.log")) return false;

    std::string settingsFile = options.settingsFile;
    if (settingsFile.empty()) {
        // Without the throwing form: an unreadable folder is an error line, not an abort.
        auto kind = std::filesystem::symlink_status(g_DataDir + "/settings.conf", ec).type();
        // A missing settings.conf is no failure: settingsFile stays empty and Settings::Load is
        // called with that.
        if (ec && ec != std::errc::no_such_file_or_directory) {
            Log::Errorf("Error: cannot read {}/settings.conf: {}", g_DataDir, ec.message());
            return false;
        }
        // symlink_status does not follow links, so a link whose target is gone still counts as
        // present and its path goes to Settings::Load.
        if (kind != std::filesystem::file_type::not_found && kind != std::filesystem::file_type::none)
            settingsFile = g_DataDir + "/settings.conf";
    }
    if (!Settings::Load(settingsFile)) return false;

    // The test is for presence, so a given seed of 0 is used and not replaced by the clock.
    uint64_t seed = options.seed ? *options.seed
                                 : uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    Random::Seed(seed);

    if (!Prefs::Open(g_DataDir)) return false;
    for (auto& problem : Texts::Load()) Log::Errorf("Error: {}", problem);
    ShowStartLanguage(options.language);
    DeviceId::SetDataDir(g_DataDir);
    CredentialStore::Open(g_DataDir);

    std::string text;
    // If app.json cannot be read, config keeps the defaults from AppConfig.
    if (Assets::ReadText(Assets::Path("app.json"), text))
        for (auto& problem : RecordIO::Read(text, "assets/app.json", [&](FieldVisitor& v) { config.Reflect(v); }))
            Log::Errorf("Error: {}", problem);
    for (auto& problem : Templates::LoadFolder(Assets::Path("templates"))) Log::Errorf("Error: {}", problem);
    // The game's shared records; tools load the catalogue their own way.
    bool playing = options.command.empty() || options.command == "screenshot";
    if (playing) {
        LoadGameRecords();
        ui::InstallButtonSounds();
        InstallMenuHooks();
    }
    return true;
}

// Scenes go first because components such as PlayerAccountUI hold plain pointers into the game
// records. The workers are drained before the records and stores close, and the log closes last so
// that the earlier steps can still write to it.
void Shutdown() {
    SceneManager::UnloadAll();
    ClientControl::DestroyInstance();
    DrainWorkers();
    UnloadGameRecords();
    CredentialStore::Close();
    Prefs::Close();
    Audio::Shutdown();
    Log::CloseFile();
}

}  // namespace tv::app

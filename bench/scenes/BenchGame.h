#pragma once
// The game as the scene benchmarks run it: started without a window, as a returning player,
// drawing into an off-screen picture whose pictures stream in as in a window.
#include <memory>
#include <string>

#include "app/Options.h"
#include "app/Startup.h"
#include "data/GameRecords.h"
#include "platform/Input.h"
#include "platform/render/DrawBackend.h"
#include "platform/render/Screenshot.h"
#include "platform/render/SpriteRenderer.h"

namespace tv::bench {

// nullptr when the game could not start or the picture could not be made.
inline std::unique_ptr<OffscreenImage> StartBenchGame(const std::string& dataDir, int width, int height) {
    app::Options options;
    options.command = "screenshot";  // the game's records and sounds, no window
    options.dataDir = dataDir;
    options.seed = 7;
    app::AppConfig config;
    if (!app::Startup(options, config)) return nullptr;
    // A returning player: the hub stays the hub instead of sending a first run to the tutorial.
    if (GameRecords* records = GameRecords::Current()) records->m_DataStorage.m_NotFirstTimeInGame = true;
    Screen::width = width;
    Screen::height = height;
    auto image = std::make_unique<OffscreenImage>(width, height);
    if (!image->Ok()) return nullptr;
    image->Backend().Sprites().SetStreaming(true);  // as in a window
    return image;
}

}  // namespace tv::bench

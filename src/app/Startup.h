#pragma once
// What every mode of the program does first and last: data directory and log file,
// settings, the random seed, the preference store, content.
#include <string>

#include "app/Options.h"
#include "platform/Fields.h"

namespace tv::app {

// assets/app.json: program-level content.
struct AppConfig {
    std::string m_StartScene = "EngineDemo";
    std::string m_WindowTitle = "Tarvona";
    void Reflect(FieldVisitor& v) {
        v.Field("m_StartScene", m_StartScene);
        v.Field("m_WindowTitle", m_WindowTitle);
    }
};

bool Startup(const Options& options, AppConfig& config);
void Shutdown();
std::string StartScene(const Options& options, const AppConfig& config);
const std::string& DataDirectory();

}  // namespace tv::app

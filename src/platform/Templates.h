#pragma once
// Named object hierarchies in content files: every *.json under assets/templates (any
// depth). A file holds one template object or {"templates": [ ... ]}. An object:
//
//   { "name": "Arrow", "tag": "Projectile", "layer": "Default", "active": true,
//     "position": [0, 0, 0], "rotation": 0, "scale": [1, 1],
//     "components": [ { "type": "SpriteRenderer", "m_Sprite": "battle/arrow.svg" },
//                     { "type": "Arrow", "Speed": 900, "m_Target": "hit-point" } ],
//     "children": [ ... ] }
//
// A child may be { "template": "Shadow", ... } to nest another template, whose own values
// the remaining members then override. Component members are the component's fields
// (see Reflect); a field naming an object is resolved inside the new hierarchy first, then
// in the scene. Scenes are the same format: assets/scenes/NAME.json, {"objects": [ ... ]}.
//
// Each template (and each scene file, parsed once per process) is read into a prepared form at
// its first instance; later instances are built from that. Fields naming a template are
// TemplateRef (platform/Fields.h), so Check() resolves them.
#include <string>
#include <string_view>
#include <vector>

namespace tv {

class GameObject;
class Scene;

namespace Templates {

// Reads every template file under the folder; later files with a name already seen win.
// Returns the problems found ("file: message"), empty when all is well.
std::vector<std::string> LoadFolder(const std::string& folder);
// Adds templates from JSON text (tests and tools); `origin` names it in errors.
std::vector<std::string> LoadText(std::string_view json, const std::string& origin);
void Clear();
bool Has(std::string_view name);
std::vector<std::string> Names();
// Every number that members called `field` hold anywhere in the loaded templates, each once.
std::vector<float> NumbersOf(std::string_view field);
// The file a template came from (for error messages), or "".
std::string SourceOf(std::string_view name);

GameObject* Instantiate(Scene& scene, std::string_view name, GameObject* parent = nullptr);

// Fills a scene from its file; false (with a log line) when the file is missing or bad.
bool BuildScene(Scene& scene, const std::string& path);
bool BuildSceneFromText(Scene& scene, std::string_view json, const std::string& origin);

// Checks every template: component types exist, fields are known, references resolve.
std::vector<std::string> Check();

}  // namespace Templates
}  // namespace tv

#pragma once
// ContentLibrary: loads scene files, template files and content/project.json from the content
// folder (see docs/scene-format.md). Every load validates the whole file (and every template it
// uses) before anything is handed out, and reports every problem at once, one per line, as
//   file:line:column: json-path: message
// A file with any problem yields nothing. Template files load once and are shared.
//
//   auto& content = engine.AddSystem<dw::ContentLibrary>(dw::SystemOrder::kContent, "content");
//   dw::Result<dw::TemplateRef> key = content.LoadTemplate("templates/key.json");
//   if (key) engine.Instantiate(**key, position, rotation);
//   engine.SetBuildScenes(content.BuildList(project));

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/engine_system.h"
#include "platform/core/result.h"
#include "platform/core/template.h"
#include "platform/data/json.h"

namespace dw {

/// One problem found in a content file.
struct Diagnostic {
  std::string file;
  uint32_t line = 0;
  uint32_t column = 0;
  std::string path;  // json path, "objects[0].components[1].speed"
  std::string message;
  /// "file:line:column: path: message".
  std::string ToString() const;
};

/// content/project.json: the build list of scenes, the layer names and the tag names.
struct Project {
  /// Scene files in build-index order, relative to the content folder.
  std::vector<std::string> scenes;
  /// Layer number of each layer name ("Ignore Raycast" -> 2).
  std::map<std::string, int, std::less<>> layers;
  /// Tags objects may carry; empty means any tag is accepted.
  std::vector<std::string> tags;
  /// The scene name of a build-list entry: the file name without folder and extension.
  static std::string SceneName(std::string_view file);
};

class ContentLibrary : public EngineSystem {
 public:
  /// `root` is the content folder; file names in content are relative to it.
  explicit ContentLibrary(std::string root);
  ~ContentLibrary() override;

  const std::string& root() const { return root_; }

  /// Reads `project.json` of the content folder and uses its layers and tags from then on.
  Result<Project> LoadProject();
  /// Uses `project`'s layer and tag names when checking files (tests set them directly).
  void SetProject(Project project);
  const Project& project() const { return project_; }

  /// The template file at `file` (relative to the content folder), loaded once and shared.
  Result<TemplateRef> LoadTemplate(std::string_view file);
  /// The scene file at `file` (relative to the content folder, or an absolute path): a template
  /// whose roots are the scene's root objects. Loaded once.
  Result<TemplateRef> LoadScene(std::string_view file);
  /// Loads text as a scene or template file named `name` (tests, the fuzz target). Not cached.
  Result<TemplateRef> LoadSceneText(std::string_view name, std::string_view text);
  Result<TemplateRef> LoadTemplateText(std::string_view name, std::string_view text);

  /// Every problem of the most recent load, in file order.
  const std::vector<Diagnostic>& diagnostics() const { return diagnostics_; }

  /// A build-list entry that loads `file` on first use and instantiates its roots.
  SceneEntry MakeSceneEntry(std::string file);
  /// Entries for every scene of the project, in build order.
  std::vector<SceneEntry> BuildList(const Project& project);

  /// Drops every cached file and template (the next load reads the files again).
  void Clear();

  struct Impl;

 private:
  std::string KeyOf(std::string_view file) const;
  Result<TemplateRef> LoadText(std::string_view name, std::string_view text, bool isScene);

  std::string root_;
  Project project_;
  std::vector<Diagnostic> diagnostics_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dw

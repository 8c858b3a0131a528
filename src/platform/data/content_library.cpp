/*
 * Loads scenes and templates from the content folder and caches each outcome, failures included,
 * under a normalised path until Clear. LoadTemplate and LoadScene make the key with KeyOf, look
 * for a cached entry, and otherwise pass the parsed document to detail::LoadDocument. LoadText
 * takes the same route for text in memory but stores no entry for the result. Each load replaces
 * diagnostics_, and its joined lines become the returned error. LoadProject supplies the project
 * that later loads are given.
 */
#include "platform/data/content_library.h"

#include <fmt/format.h>

#include <filesystem>
#include <map>

#include "platform/core/log.h"
#include "platform/data/internal/content_loader.h"

namespace dw {

namespace fs = std::filesystem;

std::string Diagnostic::ToString() const {
  return fmt::format("{}:{}:{}: {}: {}", file, line, column, path, message);
}

std::string Project::SceneName(std::string_view file) { return fs::path(file).stem().string(); }

ContentLibrary::ContentLibrary(std::string root) : root_(std::move(root)), impl_(std::make_unique<Impl>()) {
  if (root_.empty()) root_ = ".";
}
ContentLibrary::~ContentLibrary() = default;

// Entries already cached keep the result they got with the earlier project; call Clear to have
// those files loaded again with the new one.
void ContentLibrary::SetProject(Project project) { project_ = std::move(project); }

void ContentLibrary::Clear() {
  impl_->docs.clear();
  impl_->templates.clear();
  impl_->scenes.clear();
}

TemplateRef ContentLibrary::Impl::LoadTemplateKey(ContentLibrary& lib, const std::string& key,
                                                  std::vector<Diagnostic>& errors) {
  auto it = templates.find(key);
  if (it == templates.end()) {
    // The entry is filled before it goes into the map, because LoadDocument is handed this same
    // Impl while the entry is being built. A failed load is stored too, so asking again returns
    // the same diagnostics without another attempt.
    Cached entry;
    if (const detail::Doc* doc = GetDoc(key))
      entry.value = detail::LoadDocument(lib, *this, lib.project(), *doc, key,
                                         detail::RelativeName(lib.root(), key), false, entry.errors);
    else entry.errors.push_back(Diagnostic{key, 1, 1, "$", ReadProblem(key)});
    it = templates.emplace(key, std::move(entry)).first;
  }
  // The caller's list is overwritten, not appended to, on a cache hit as well as on a fresh load.
  errors = it->second.errors;
  return it->second.value;
}

// Different spellings of one file must give one key, or it would be loaded and cached twice. With
// root "content", both "scenes/a.json" and "scenes/x/../a.json" become "content/scenes/a.json". An
// absolute path is normalised without the root.
std::string ContentLibrary::KeyOf(std::string_view file) const {
  fs::path p(file);
  if (p.is_absolute()) return p.lexically_normal().string();
  return (fs::path(root_) / p.lexically_normal()).lexically_normal().string();
}

Result<TemplateRef> ContentLibrary::LoadTemplate(std::string_view file) {
  diagnostics_.clear();
  TemplateRef t = impl_->LoadTemplateKey(*this, KeyOf(file), diagnostics_);
  if (!t) return Error{detail::JoinDiagnostics(diagnostics_)};
  return t;
}

Result<TemplateRef> ContentLibrary::LoadScene(std::string_view file) {
  std::string key = KeyOf(file);
  auto it = impl_->scenes.find(key);
  if (it == impl_->scenes.end()) {
    Impl::Cached entry;
    if (const detail::Doc* doc = impl_->GetDoc(key))
      entry.value = detail::LoadDocument(*this, *impl_, project_, *doc, key, detail::RelativeName(root_, key),
                                         true, entry.errors);
    else entry.errors.push_back(Diagnostic{key, 1, 1, "$", impl_->ReadProblem(key)});
    it = impl_->scenes.emplace(key, std::move(entry)).first;
  }
  diagnostics_ = it->second.errors;
  if (!it->second.value) return Error{detail::JoinDiagnostics(diagnostics_)};
  return it->second.value;
}

Result<TemplateRef> ContentLibrary::LoadText(std::string_view name, std::string_view text, bool isScene) {
  auto doc = detail::ParseDoc(std::string(name), text);
  std::vector<Diagnostic> errors;
  // The prefix keeps this key apart from that of a file with the same name.
  TemplateRef t = detail::LoadDocument(*this, *impl_, project_, *doc, "\x01text:" + std::string(name),
                                       std::string(name), isScene, errors);
  diagnostics_ = std::move(errors);
  if (!t) return Error{detail::JoinDiagnostics(diagnostics_)};
  return t;
}

Result<TemplateRef> ContentLibrary::LoadSceneText(std::string_view name, std::string_view text) {
  return LoadText(name, text, true);
}

Result<TemplateRef> ContentLibrary::LoadTemplateText(std::string_view name, std::string_view text) {
  return LoadText(name, text, false);
}

// Gathers the problems of the whole file before failing, and replaces project_ only when there are
// none, so a failed load leaves the previous project in use.
Result<Project> ContentLibrary::LoadProject() {
  diagnostics_.clear();
  std::string key = (fs::path(root_) / "project.json").lexically_normal().string();
  const detail::Doc* doc = impl_->GetDoc(key);
  if (!doc) {
    diagnostics_.push_back(Diagnostic{key, 1, 1, "$", impl_->ReadProblem(key)});
    return Error{detail::JoinDiagnostics(diagnostics_)};
  }
  if (!doc->ok) {
    diagnostics_.push_back(doc->syntaxError);
    return Error{detail::JoinDiagnostics(diagnostics_)};
  }
  // With atKey the position is that of the member's key instead of its value, which suits an
  // unknown key, where the name itself is the problem.
  auto err = [&](const JsonNode& at, std::string message, bool atKey = false) {
    diagnostics_.push_back(Diagnostic{key, atKey ? at.keyLine : at.line, atKey ? at.keyColumn : at.column,
                                      at.Path(), std::move(message)});
  };
  Project p;
  const JsonNode& n = doc->root;
  if (!n.isObject()) {
    err(n, "project.json is an object {\"scenes\", \"layers\", \"tags\"}");
    return Error{detail::JoinDiagnostics(diagnostics_)};
  }
  for (const JsonNode& m : n.items) {
    if (m.key == "scenes") {
      if (m.type != JsonType::Array) {
        err(m, "scenes are an array of scene files");
        continue;
      }
      for (const JsonNode& s : m.items) {
        if (s.type != JsonType::String) {
          err(s, fmt::format("a scene is named by its file, found {}", JsonTypeName(s.type)));
          continue;
        }
        fs::path sp(s.text);
        std::error_code ec;
        // Normalising first exposes a path that climbs out later on: "a/../../x.json" becomes
        // "../x.json" and is refused.
        if (sp.is_absolute() || (!sp.lexically_normal().empty() && *sp.lexically_normal().begin() == ".."))
          err(s, fmt::format("\"{}\" is outside the content folder", s.text));
        else if (!fs::is_regular_file(fs::path(root_) / sp, ec))
          err(s, fmt::format("cannot read {}: no such file",
                             (fs::path(root_) / sp).lexically_normal().string()));
        // A rejected name is added as well, but that list is not handed out: any recorded problem
        // makes the function return before p is used.
        p.scenes.push_back(s.text);
      }
    } else if (m.key == "layers") {
      if (!m.isObject()) {
        err(m, "layers are an object {\"Layer name\": number}");
        continue;
      }
      // Maps each number to the name that took it first. For {"A": 3, "B": 3}, the second entry is
      // refused with a message naming "A".
      std::map<int64_t, std::string> used;
      for (const JsonNode& l : m.items) {
        if (l.type != JsonType::Int || l.integer < 0 || l.integer > 31) {
          err(l, "a layer number is an integer 0..31");
          continue;
        }
        if (auto u = used.find(l.integer); u != used.end()) {
          err(l, fmt::format("layer {} is already named \"{}\"", l.integer, u->second));
          continue;
        }
        used[l.integer] = l.key;
        p.layers[l.key] = static_cast<int>(l.integer);
      }
    } else if (m.key == "tags") {
      if (m.type != JsonType::Array) {
        err(m, "tags are an array of names");
        continue;
      }
      for (const JsonNode& t : m.items) {
        if (t.type != JsonType::String || t.text.empty()) err(t, "a tag is a non-empty string");
        else p.tags.push_back(t.text);
      }
    } else {
      err(m, fmt::format("unknown key \"{}\" (project.json has scenes, layers, tags)", m.key), true);
    }
  }
  if (!diagnostics_.empty()) return Error{detail::JoinDiagnostics(diagnostics_)};
  project_ = p;
  return p;
}

SceneEntry ContentLibrary::MakeSceneEntry(std::string file) {
  SceneEntry e;
  e.name = Project::SceneName(file);
  // The scene is loaded when the entry is built, not here, so its problems appear in the log at
  // that point and the build returns false. The function holds its own copy of the file name but
  // only a pointer to this library, which must outlive the entry.
  e.build = [this, file](Engine& engine) {
    auto scene = LoadScene(file);
    if (!scene) {
      for (const Diagnostic& d : diagnostics_) LogLine(d.ToString());
      return false;
    }
    engine.InstantiateAll(**scene);
    return true;
  };
  return e;
}

std::vector<SceneEntry> ContentLibrary::BuildList(const Project& project) {
  std::vector<SceneEntry> list;
  // The order is kept because a scene's place in the list is its build index.
  for (const std::string& s : project.scenes) list.push_back(MakeSceneEntry(s));
  return list;
}

}  // namespace dw

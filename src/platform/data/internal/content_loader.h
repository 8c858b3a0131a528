#pragma once
// Inside the content library: parsed files, the library's caches and the loader that expands a
// scene or template file (and the template files it instantiates) into object plans, builds
// them into a Template and reads every field. Not for use outside platform/data.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/template.h"
#include "platform/data/content_library.h"
#include "platform/data/json.h"

namespace dw {
namespace detail {

/// A content file as parsed: its root node, or the syntax error that stopped the parse.
struct Doc {
  std::string name;  // as shown in messages
  JsonNode root;
  bool ok = false;
  Diagnostic syntaxError;
};

/// The name a template carries: its file inside the content folder ("templates/key.json").
std::string RelativeName(const std::string& root, const std::string& key);
/// The whole text of a regular file within the size limit; false (and why) when it cannot be read.
bool ReadFileText(const std::string& path, std::string& out, std::string& reason);
/// `text` parsed as the file `name`; a syntax error is kept in the result.
std::unique_ptr<Doc> ParseDoc(std::string name, std::string_view text);
/// Problems one per line, as Diagnostic::ToString writes them.
std::string JoinDiagnostics(const std::vector<Diagnostic>& list);

}  // namespace detail

/// The library's parsed files and loaded templates and scenes, and the files being loaded.
struct ContentLibrary::Impl {
  struct Cached {
    TemplateRef value;
    std::vector<Diagnostic> errors;
  };
  std::unordered_map<std::string, std::unique_ptr<detail::Doc>> docs;  // by file key; null: unreadable
  std::unordered_map<std::string, Cached> templates;
  std::unordered_map<std::string, Cached> scenes;
  std::vector<std::string> loading;                           // file keys being loaded, outermost first
  std::unordered_map<std::string, std::string> readFailures;  // by file key: why it cannot be read

  /// The template file with this key, loaded once; its problems go to `errors`.
  TemplateRef LoadTemplateKey(ContentLibrary& lib, const std::string& key, std::vector<Diagnostic>& errors);

  /// The parsed file, or null when it cannot be read.
  const detail::Doc* GetDoc(const std::string& key) {
    auto it = docs.find(key);
    if (it != docs.end()) return it->second.get();
    std::string text, reason;
    std::unique_ptr<detail::Doc> doc;
    if (detail::ReadFileText(key, text, reason)) doc = detail::ParseDoc(key, text);
    else readFailures[key] = std::move(reason);
    const detail::Doc* raw = doc.get();
    docs.emplace(key, std::move(doc));
    return raw;
  }
  /// "cannot read <key>: <why>" for a file GetDoc could not read.
  std::string ReadProblem(const std::string& key) const {
    auto it = readFailures.find(key);
    return "cannot read " + key + ": " +
           (it == readFailures.end() ? std::string("no such file") : it->second);
  }
};

namespace detail {

/// Builds a template (or scene) from a parsed document; the file key is on the loading stack
/// for the whole load, so templates that name it again are reported as a cycle.
TemplateRef LoadDocument(ContentLibrary& lib, ContentLibrary::Impl& impl, const Project& project,
                         const Doc& doc, const std::string& key, const std::string& templateName,
                         bool isScene, std::vector<Diagnostic>& errors);

}  // namespace detail
}  // namespace dw

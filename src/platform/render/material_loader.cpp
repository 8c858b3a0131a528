/*
 * Loads named materials from JSON files as all or nothing. Each file is parsed into a list of
 * unregistered materials while its problems are gathered as text lines. LoadMaterialFiles joins
 * the lists, checks names across the files, and touches the material library only when the shared
 * problem list is still empty. A single file takes the same path as a set of one.
 */
#include "platform/render/material_loader.h"

#include <fmt/format.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/data/content_file.h"
#include "platform/data/field_io.h"
#include "platform/data/field_type.h"
#include "platform/data/json.h"
#include "platform/render/material.h"

namespace dw {
namespace {

// Materials hold no references and no templates; only values are read.
class MaterialReadContext : public FieldReadContext {
 public:
  explicit MaterialReadContext(std::string file) : file_(std::move(file)) {}
  // Both lookups set an error and return null, so a field that asks for an object or a template
  // cannot be filled from a material file.
  SceneObject* FindObject(std::string_view path, std::string& error) override {
    error = fmt::format("materials cannot point at objects (\"{}\")", path);
    return nullptr;
  }
  TemplateRef LoadTemplate(std::string_view path, std::string& error) override {
    error = fmt::format("materials cannot name templates (\"{}\")", path);
    return nullptr;
  }
  // With atKey the position is that of the member's key rather than its value, which suits
  // complaints about the name itself, such as an unknown key.
  void Error(const JsonNode& at, std::string message, bool atKey = false) override {
    problems_.push_back(fmt::format("{}:{}:{}: {}: {}", file_, atKey ? at.keyLine : at.line,
                                    atKey ? at.keyColumn : at.column, at.Path(), message));
  }
  const std::vector<std::string>& problems() const { return problems_; }

 private:
  std::string file_;
  std::vector<std::string> problems_;
};

std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) {
    if (!out.empty()) out += '\n';
    out += l;
  }
  return out;
}

}  // namespace

namespace {

using MaterialList = std::vector<std::shared_ptr<Material>>;

/// Reads one file's materials without adding them; every problem lands in `problems`.
MaterialList ReadMaterialFile(const std::filesystem::path& file, std::vector<std::string>& problems) {
  const std::string name = file.string();
  auto text = ReadContentFile(file);
  if (!text) {
    problems.push_back(FormatJsonProblem(name, 1, 1, "$", "cannot read the file: " + text.error()));
    return {};
  }
  JsonNode root;
  JsonSyntaxError syntax;
  if (!ParseJson(*text, root, syntax)) {
    problems.push_back(FormatJsonProblem(name, syntax.line, syntax.column, syntax.path, syntax.message));
    return {};
  }

  MaterialReadContext ctx(name);
  const JsonNode* list = root.Find("materials");
  if (!root.isObject() || !list || !list->isObject()) {
    ctx.Error(root, "expected {\"materials\": {\"Name\": {...}, ...}}");
    problems.insert(problems.end(), ctx.problems().begin(), ctx.problems().end());
    return {};
  }
  // Stray keys beside "materials" are reported, but reading goes on so that one run shows the
  // problems of the entries too.
  for (const JsonNode& member : root.items)
    if (member.key != "materials") ctx.Error(member, fmt::format("unknown key \"{}\"", member.key), true);

  MaterialList made;
  for (const JsonNode& entry : list->items) {
    auto material = std::make_shared<Material>();
    material->name = entry.key;
    if (entry.key.empty()) ctx.Error(entry, "a material needs a name", true);
    ReadField(FieldTypeOf<Material>(), material.get(), entry, ctx);
    // An entry with problems is still kept, so its name takes part in the duplicate check; the
    // caller drops the whole set anyway once a problem exists.
    made.push_back(std::move(material));
  }
  problems.insert(problems.end(), ctx.problems().begin(), ctx.problems().end());
  return made;
}

}  // namespace

Result<int> LoadMaterials(const std::filesystem::path& file) { return LoadMaterialFiles({file}); }

Result<int> LoadMaterialFiles(const std::vector<std::filesystem::path>& files) {
  std::vector<std::string> problems;
  MaterialList all;
  std::map<std::string, std::string, std::less<>> definedIn;
  for (const auto& file : files) {
    for (auto& material : ReadMaterialFile(file, problems)) {
      // emplace leaves an existing entry alone, so the message names the first definition: "Wall"
      // in a.json and then in b.json gives "b.json: materials.Wall: already defined in a.json".
      auto [it, fresh] = definedIn.emplace(material->name, file.string());
      if (!fresh)
        problems.push_back(fmt::format("{}: materials.{}: already defined in {}", file.string(),
                                       material->name, it->second));
      all.push_back(std::move(material));
    }
  }
  if (!problems.empty()) return Error{Join(problems)};
  // Reached only after every file has passed. Add replaces a library entry of the same name, while
  // holders of the old pointer keep the old material.
  for (auto& m : all) MaterialLibrary::Add(m->name, m);
  return static_cast<int>(all.size());
}

}  // namespace dw

/*
 * Keeps loaded controllers in one name-keyed map for the whole process and turns names into
 * handles on them. LoadFolder gathers and parses the files first and calls Add once none has
 * failed, so a failed load leaves the map as it was. Find, and the scene-file reader built on it,
 * then look names up there. Handles share ownership, so they outlast Clear or a replacement.
 */
#include "platform/anim/animator_controller.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>

#include "platform/anim/animator_controllers.h"
#include "platform/anim/controller_loader.h"

namespace dw {

int AnimatorController::FindState(std::string_view stateName) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == stateName) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindParameter(std::string_view parameterName) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == parameterName) return static_cast<int>(i);
  return -1;
}

bool AssetField<AnimatorControllerRef>::FromName(std::string_view name, AnimatorControllerRef& out,
                                                 std::string& error) {
  // An empty name is a valid value meaning no controller, the counterpart of ToName giving "" for
  // an empty handle.
  if (name.empty()) {
    out = {};
    return true;
  }
  out = AnimatorControllers::Find(name);
  if (out) return true;
  error = fmt::format("no animator controller named {}", name);
  return false;
}

namespace {
// std::less<> lets Find look up a string_view without building a std::string.
std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>>& Library() {
  static std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> library;
  return library;
}
constexpr std::string_view kSuffix = ".controller.json";
}  // namespace

Result<void> AnimatorControllers::LoadFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec))
    return Error{fmt::format("{}: no such folder of animator controllers", folder.string())};
  std::vector<std::filesystem::path> files;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    std::string file = it->path().filename().string();
    // The strict size test skips a file called just ".controller.json", which would leave no name.
    if (it->is_regular_file() && file.size() > kSuffix.size() && file.ends_with(kSuffix))
      files.push_back(it->path());
  }
  if (ec) return Error{fmt::format("{}: {}", folder.string(), ec.message())};
  std::sort(files.begin(), files.end());  // the same order, and the same messages, every run
  std::vector<std::shared_ptr<const AnimatorController>> loaded;
  std::string errors;
  for (const auto& file : files) {
    std::string name = std::filesystem::relative(file, folder).generic_string();
    // Cuts the 16 characters of the suffix: "monsters/bird.controller.json" has 29 and becomes
    // "monsters/bird". generic_string gives '/' on Windows too.
    name.resize(name.size() - kSuffix.size());
    auto result = LoadAnimatorController(file, name);
    if (result.ok()) {
      loaded.push_back(std::move(result.value()));
    } else {
      if (!errors.empty()) errors += '\n';
      errors += result.error();
    }
  }
  if (!errors.empty()) return Error{errors};
  for (auto& c : loaded) Add(std::move(c));
  return {};
}

// Reads the name through the pointer, so the controller must not be null.
void AnimatorControllers::Add(std::shared_ptr<const AnimatorController> controller) {
  std::string name = controller->name;
  Library()[name] = std::move(controller);
}

AnimatorControllerRef AnimatorControllers::Find(std::string_view name) {
  auto it = Library().find(name);
  return it == Library().end() ? AnimatorControllerRef() : AnimatorControllerRef(it->second);
}

void AnimatorControllers::Clear() { Library().clear(); }

}  // namespace dw

/*
 * Rewrites the chapter paths in the scene's text in memory and loads the result under another
 * name, leaving the file on disk as it is.
 */
#include "game_scene.h"

#include <filesystem>
#include <string>

#include "platform/ui/sprite.h"
#include "temp_folder.h"

namespace dwtest {

dw::Result<dw::TemplateRef> LoadGameSceneWithTestRooms(dw::ContentLibrary& content) {
  const std::filesystem::path file = std::filesystem::path(content.root()) / "scenes" / "game.json";
  std::string text = ReadFileBytes(file);
  if (text.empty()) return dw::Error{"cannot read " + file.string()};
  const std::string from = "\"templates/maps/map", to = "\"templates/maps/test_map";
  // "templates/maps/map2.json" becomes "templates/maps/test_map2.json"; the search resumes behind
  // the inserted text.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  dw::SpriteLibrary::SetSearchPaths({content.root()});
  return content.LoadSceneText("scenes/game_test_rooms.json", text);
}

}  // namespace dwtest

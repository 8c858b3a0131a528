#include "core/pre_consts.h"

#include "platform/storage/data_folder.h"

namespace game {

const std::string& PreConsts::Path_SAVEMAP() {
  static const std::string path = dw::PersistentDataPath() + "/SavePen.vornelt";
  return path;
}

}  // namespace game

#pragma once
// A test engine with a content library over a fresh temporary content folder.

#include <filesystem>
#include <fstream>
#include <string>

#include "data_test_types.h"
#include "engine_fixture.h"
#include "platform/data/content_library.h"
#include "temp_folder.h"

namespace datatest {

class ContentTest : public dwtest::EngineTest {
 protected:
  ContentTest() {
    RegisterDataTestTypes();
    library_ = &engine().AddSystem<dw::ContentLibrary>(0, dir_.path().string());
  }

  /// Writes a file into the content folder (folders are made as needed).
  void Write(const std::string& file, const std::string& text) {
    auto p = dir_ / file;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  /// The name messages use for a file of the content folder.
  std::string Shown(const std::string& file) const { return (dir_ / file).lexically_normal().string(); }

  dw::ContentLibrary& content() { return *library_; }
  const std::filesystem::path& dir() const { return dir_.path(); }

 private:
  dwtest::TempFolder dir_{"dw-content"};
  dw::ContentLibrary* library_ = nullptr;
};

}  // namespace datatest

#pragma once
// A test engine with a content library over a fresh temporary content folder.

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "data_test_types.h"
#include "engine_fixture.h"
#include "platform/data/content_library.h"

namespace datatest {

class ContentTest : public dwtest::EngineTest {
 protected:
  ContentTest() {
    RegisterDataTestTypes();
    static int counter = 0;
    dir_ = std::filesystem::temp_directory_path() /
           ("dw_content_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    library_ = &engine().AddSystem<dw::ContentLibrary>(0, dir_.string());
  }
  ~ContentTest() override { std::filesystem::remove_all(dir_); }

  /// Writes a file into the content folder (folders are made as needed).
  void Write(const std::string& file, const std::string& text) {
    auto p = dir_ / file;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  /// The name messages use for a file of the content folder.
  std::string Shown(const std::string& file) const { return (dir_ / file).lexically_normal().string(); }

  dw::ContentLibrary& content() { return *library_; }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
  dw::ContentLibrary* library_ = nullptr;
};

}  // namespace datatest

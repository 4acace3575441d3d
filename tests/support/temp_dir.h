#pragma once
// A fresh folder under the system's temporary directory, removed with everything in it when the
// object goes away.

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "tumbix-test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// The whole content of a text file ("" when missing).
std::string ReadFile(const std::filesystem::path& file);
void WriteFile(const std::filesystem::path& file, const std::string& content);
// The lines of a text, without their line ends.
std::vector<std::string> SplitLines(const std::string& text);

}  // namespace testing_support

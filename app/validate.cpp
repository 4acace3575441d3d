#include "validate.h"

#include <exception>
#include <iostream>

#include "engine/assets/assets.h"

int ValidateFiles(const std::vector<std::string>& files) {
  int failures = 0;
  for (const std::string& file : files) {
    try {
      engine::Assets::Default().LoadPrefabFile(file);
      std::cout << file << ": ok\n";
    } catch (const std::exception& e) {
      ++failures;
      std::cout << e.what() << "\n";
    }
  }
  return failures == 0 ? 0 : 1;
}

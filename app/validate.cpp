/*
 * Loads each named file and, when the game is linked, applies CheckGameRules to it; a bad file
 * does not stop the ones after it.
 */
#include "validate.h"

#include <exception>
#include <iostream>

#include "engine/assets/assets.h"
#include "engine/assets/prefab.h"

#if TUMBIX_HAVE_GAME
#include "validate/game_rules.h"
#endif

int ValidateFiles(const std::vector<std::string>& files) {
  int failures = 0;
  for (const std::string& file : files) {
    try {
      const engine::PrefabRef prefab = engine::Assets::Default().LoadPrefabFile(file);
#if TUMBIX_HAVE_GAME
      const std::vector<std::string> faults = CheckGameRules(*prefab);
      for (const std::string& fault : faults) std::cout << fault << "\n";
      if (!faults.empty()) {
        // Counts files, not faults: three faults in one file add one.
        ++failures;
        continue;
      }
#endif
      std::cout << file << ": ok\n";
    } catch (const std::exception& e) {
      ++failures;
      std::cout << e.what() << "\n";
    }
  }
  return failures == 0 ? 0 : 1;
}

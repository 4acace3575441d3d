#pragma once
// The command line of the tumbix executable.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct AppOptions {
  bool headless = false;       // no window: the null renderer and fixed 1/60 s frames
  std::string screenshot;      // PNG of the last frame (needs a GL context)
  int frames = 0;              // run this many frames of 1/60 s and stop; 0 runs until quit
  int frameRate = 0;           // frames per second of a headless or counted run (60 when 0)
  std::string assetsDir;       // the asset folder; found next to the executable when empty
  std::string dataDir;         // where progress and events are kept
  bool fullscreen = false;
  int width = 540;
  int height = 960;
  bool gles = false;           // ask for an OpenGL ES 3.0 context (the phones' API)
  bool vsync = true;
  bool demo = false;           // the engine's demo scene instead of the game
  bool verbose = false;        // debug lines in the log too (info and above otherwise)
  // Wired by the game's start-up:
  bool autoplay = false;       // a built-in player taps to start and cuts ropes
  bool autoplayNoCut = false;  // the built-in player plays but never cuts a rope (implies autoplay)
  int stages = 0;              // stop after this many stage results, once their screen is left; 0 never
  std::optional<uint64_t> seed;  // the built-in player's choices; a random seed (logged) when absent
  std::string stageFile;       // play this stage file
  std::optional<int> startStage;  // zero-based stage number to start at, for a fresh data folder
  // tumbix validate FILES...: check stage and scene files instead of playing.
  bool validate = false;
  std::vector<std::string> validateFiles;
  // tumbix progress: print the data folder's saved progress, decoded, instead of playing.
  bool progress = false;
};

// Parses argv into `options`. Returns -1 to go on, or the exit status when the program should
// end at once (0 after --help, 2 after a usage error, whose message is already printed).
int ParseOptions(int argc, char** argv, AppOptions& options);

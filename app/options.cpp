#include "options.h"

#include <CLI/CLI.hpp>

int ParseOptions(int argc, char** argv, AppOptions& options) {
  CLI::App cli{"Tumbix: drop the pieces, cut the ropes, fill the bottle."};
  cli.add_flag("--headless", options.headless, "Run without a window, on fixed 1/60 s frames");
  cli.add_option("--screenshot", options.screenshot, "Write a PNG of the last frame to FILE")->type_name("FILE");
  cli.add_option("--frames", options.frames, "Run N frames of 1/60 s, then stop")->type_name("N")->check(CLI::NonNegativeNumber);
  cli.add_option("--assets-dir", options.assetsDir, "The asset folder")->type_name("DIR")->check(CLI::ExistingDirectory);
  cli.add_option("--data-dir", options.dataDir, "Where saved progress and events are kept")->type_name("DIR");
  cli.add_flag("--fullscreen", options.fullscreen, "Fill the screen");
  cli.add_option("--width", options.width, "Window width")->check(CLI::Range(64, 16384));
  cli.add_option("--height", options.height, "Window height")->check(CLI::Range(64, 16384));
  cli.add_flag("--gles", options.gles, "Ask for an OpenGL ES 3.0 context");
  cli.add_flag("!--no-vsync", options.vsync, "Do not wait for the display between frames");
  cli.add_flag("--demo", options.demo, "Show the engine's demo scene");
  cli.add_flag("--autoplay", options.autoplay, "Let the built-in player play");
  cli.add_flag("--autoplay-no-cut", options.autoplayNoCut, "Let the built-in player play without ever cutting a rope");
  cli.add_option("--stages", options.stages, "Stop after N stage results (once their screen is left)")
      ->type_name("N")
      ->check(CLI::NonNegativeNumber);
  cli.add_option("--seed", options.seed, "Fix the built-in player's random choices")->type_name("N");
  cli.add_option("--stage-file", options.stageFile, "Play this stage file")->type_name("FILE")->check(CLI::ExistingFile);
  cli.add_option("--start-stage", options.startStage, "Start at zero-based stage N (a fresh data folder only)")
      ->type_name("N")
      ->check(CLI::NonNegativeNumber);
  cli.failure_message(CLI::FailureMessage::help);  // a bad option prints the whole usage
  CLI::App* validate = cli.add_subcommand("validate", "Check stage and scene files and print every error");
  validate->add_option("files", options.validateFiles, "Stage or scene files")->required()->type_name("FILES");
  try {
    cli.parse(argc, argv);
    options.validate = validate->parsed();
  } catch (const CLI::ParseError& e) {
    return cli.exit(e) == 0 ? 0 : 2;
  }
  if (options.autoplayNoCut) options.autoplay = true;
  if (options.headless && !options.screenshot.empty()) {
    std::cerr << "--screenshot needs a GL context, which --headless does not open\n";
    return 2;
  }
  return -1;
}

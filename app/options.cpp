/*
 * Binds the command line to the fields of AppOptions through CLI11, so the parse writes straight
 * into the caller's struct and a field whose option is absent keeps its default. Fields that no
 * option writes directly, such as validate, progress and vsync, are filled in once the parse has
 * succeeded. The last step is a rule across two options, which the checks on single options cannot
 * express. The result tells main whether to go on or which status to exit with.
 */
#include "options.h"

#include <CLI/CLI.hpp>

namespace {

// The checks run as before, but the help shows the option as a reader expects ("--width W"),
// not the checks' own tags ("INT:INT in [64 - 16384]").
CLI::Validator Quiet(CLI::Validator check) { return check.description(""); }

}  // namespace

int ParseOptions(int argc, char** argv, AppOptions& options) {
  CLI::App cli{"Tumbix: drop the pieces, cut the ropes, fill the bottle.", "tumbix"};
  bool noVsync = false;
  cli.add_flag("--headless", options.headless, "Run without a window, on fixed 1/60 s frames");
  cli.add_flag("--autoplay", options.autoplay, "Let the built-in player play");
  cli.add_flag("--autoplay-no-cut", options.autoplayNoCut, "Let the built-in player play without ever cutting a rope");
  cli.add_option("--stages", options.stages, "Stop after N stage results (once their screen is left)")
      ->type_name("N")
      ->check(Quiet(CLI::NonNegativeNumber));
  // The field is an optional, so a given 0 still differs from no seed, for which AutoplaySeed
  // draws a random one.
  cli.add_option("--seed", options.seed, "Fix the built-in player's random choices")->type_name("N");
  cli.add_option("--data-dir", options.dataDir, "Where saved progress and events are kept")->type_name("DIR");
  cli.add_option("--assets-dir", options.assetsDir, "The asset folder (found beside the executable by default)")
      ->type_name("DIR")
      ->check(Quiet(CLI::ExistingDirectory));
  cli.add_option("--stage-file", options.stageFile, "Play this stage file")->type_name("FILE")->check(Quiet(CLI::ExistingFile));
  cli.add_option("--start-stage", options.startStage, "Start at zero-based stage N (a data folder without progress only)")
      ->type_name("N")
      ->check(Quiet(CLI::NonNegativeNumber));
  cli.add_option("--screenshot", options.screenshot, "Write a PNG of the last frame to FILE (needs a window)")->type_name("FILE");
  // The range starts at 1, which leaves 0 to mean "not given". In main this rate overrides the
  // step that --frames sets: --frames 120 --frame-rate 30 runs 120 steps of 1/30 s, 4 seconds of
  // play.
  cli.add_option("--frame-rate", options.frameRate, "Frames per second of a headless or counted run (default 60); physics steps stay 1/60 s")
      ->type_name("N")
      ->check(Quiet(CLI::Range(1, 1000)));
  cli.add_option("--frames", options.frames, "Run N frames of 1/60 s, then stop")->type_name("N")->check(Quiet(CLI::NonNegativeNumber));
  cli.add_flag("--fullscreen", options.fullscreen, "Fill the screen");
  cli.add_option("--width", options.width, "Window width in pixels, 64 to 16384 (default 540)")->type_name("W")->check(Quiet(CLI::Range(64, 16384)));
  cli.add_option("--height", options.height, "Window height in pixels, 64 to 16384 (default 960)")->type_name("H")->check(Quiet(CLI::Range(64, 16384)));
  cli.add_flag("--gles", options.gles, "Ask for an OpenGL ES 3.0 context");
  cli.add_flag("--no-vsync", noVsync, "Do not wait for the display between frames");
  cli.add_flag("--demo", options.demo, "Show the engine's demo scene");
  cli.add_flag("-v,--verbose", options.verbose, "Also log debug lines");
  cli.footer("Results go to standard output, one JSON object per line; logs go to standard error.\n"
             "Exit status: 0 done, 1 bad assets or settings, 2 usage error, 3 no window or GL context.");
  cli.failure_message(CLI::FailureMessage::help);  // a bad option prints the whole usage
  CLI::App* validate = cli.add_subcommand("validate", "Check stage and scene files and print every error");
  // Paths are not checked for existence here, unlike --stage-file; ValidateFiles tries each one
  // and reports it by itself.
  validate->add_option("files", options.validateFiles, "Stage or scene files")->required()->type_name("FILE");
  CLI::App* progress = cli.add_subcommand("progress", "Print the saved progress of the data folder, decoded, as one JSON line");
  // Writes the same field as the main --data-dir, so the option can also follow the subcommand's
  // name.
  progress->add_option("--data-dir", options.dataDir, "The data folder")->type_name("DIR");
  try {
    cli.parse(argc, argv);
    options.validate = validate->parsed();
    options.progress = progress->parsed();
    options.vsync = !noVsync;
  } catch (const CLI::ParseError& e) {
    // CLI11 also throws for --help, with code 0; its various error codes all become 2.
    return cli.exit(e) == 0 ? 0 : 2;
  }
  // RunStartScene creates the player on autoplay alone, so the no-cut flag must switch that on
  // too.
  if (options.autoplayNoCut) options.autoplay = true;
  if (options.headless && !options.screenshot.empty()) {
    std::cerr << "--screenshot needs a GL context, which --headless does not open\n";
    return 2;
  }
  return -1;
}

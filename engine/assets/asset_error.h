#pragma once
// The error every asset load reports bad input with. The message names where the fault is:
//   assets/stages/stage1.json: Stage1/Course/Box2: RateUpBoxView.rate: expected an integer, got "x"
// A file with several faults reports them all, one such line each.

#include <stdexcept>
#include <string>

namespace engine {

class AssetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace engine

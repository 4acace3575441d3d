#pragma once
// The game status that every part of the game consults (touch input, the first tap, the sliding
// gimmicks, the clear screen's next button).

#include <cstdint>

enum class GameStatusEnum : int32_t {
  None = 0,         // before the game manager's first frame
  Initialize = 1,   // progress read, clients started, first load about to begin
  NowLoading = 2,   // a stage is being replaced; touches are ignored
  StartUI = 3,      // the start screen waits for the first tap
  InGame = 4,       // pieces fall and the player cuts ropes
  ResultUI = 5,     // finale and clear-screen sequence running
  ResultUIEnd = 6,  // the clear screen waits for the next button
  FailUI = 7,       // the fail screen shows
  DispAd = 8,       // declared only
};

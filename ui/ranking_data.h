#pragma once
// The ranking list's entries, shipped with the game as a data asset ("Scriptable/RankingData"):
// entry i (from 0) is the row for place i + 1. And the flag pictures the rows are dealt.
//
//   { "RankingDataList": [ { "rankName": "Quillby", "rankFlagNo": 4 }, ... ] }

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/sprite.h"

struct RankingData {
  std::string rankName;
  int rankFlagNo = 0;  // stored with the entry; the rows are dealt flags by place instead
};

struct RankingDataScriptable {
  static constexpr const char* kResourcePath = "Scriptable/RankingData";
  std::vector<RankingData> RankingDataList;
};

struct FlagData {
  engine::SpriteRef flagImg;
};

// The flag pictures, set in the scene. Rows take them in turn, starting over when they run out.
class FlagDataList : public engine::Component {
 public:
  std::vector<FlagData> flagDatas;

  // The flag of row `index` (from 0); none when the list is empty.
  engine::SpriteRef FlagForRow(size_t index) const;
};

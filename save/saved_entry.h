#pragma once
// Reading an entry of saved progress when the game starts. A value that cannot be read (damaged
// storage, an older form) must not stop the game at every start: the error is logged with the
// entry's name and the entry starts over from its default.

#include <string_view>

int ReadSavedInt(std::string_view name, int defaultValue);
float ReadSavedFloat(std::string_view name, float defaultValue);

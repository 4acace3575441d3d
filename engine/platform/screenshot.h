#pragma once
// Writes frames to PNG files.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// `rgb` holds width x height pixels of 3 bytes, top row first. False (and an error logged)
// when the file cannot be written or the pixels do not match the size.
bool WriteRgbPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb);

}  // namespace engine

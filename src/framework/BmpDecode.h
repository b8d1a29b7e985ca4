// Reading the BMP files the program ships: uncompressed 8-bit palettised, 24-bit and 32-bit
// pictures, stored bottom-up or top-down. Anything else is refused, never guessed at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Decodes `size` bytes at `data`. On success, `pixels` holds width*height values, rows
// top-down, each 0x00RRGGBB (a 32-bit picture's fourth byte is ignored). Returns false with
// a short reason in `error` when the data is not a BMP this can read; the outputs are then
// left as they were.
bool DecodeBmp(const std::uint8_t* data, std::size_t size, int& width, int& height,
               std::vector<std::uint32_t>& pixels, std::string& error);

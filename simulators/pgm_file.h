// Binary PGM files (P5, 8-bit) of the module's size, 256 x 288.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fp::sim {

// The pixels row by row, or nullopt with `error` saying why.
std::optional<std::vector<std::uint8_t>> ReadPgm(const std::string& path, std::string& error);

}  // namespace fp::sim

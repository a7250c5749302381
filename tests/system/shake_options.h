// How long and from which seed the run shakes; read once by main.
#pragma once

#include <cstdint>

namespace fp::shake {

struct ShakeOptions {
  std::uint64_t seed = 0;
  int cycles = 0;         // create-to-destroy cycles, spread over the three front ends
  int interruptions = 0;  // interrupted captures: each interruption and mode in turn
  int hostileCalls = 0;   // hostile calls per front end
  int pageEvents = 0;     // events at which the hostile page acts
};

const ShakeOptions& Options();

}  // namespace fp::shake

// Leaves this process no long run of free address space, so that a thread whose stack needs
// more than the longest run left cannot be created. Everything else still finds room.
#pragma once

#include <cstddef>
#include <vector>

namespace fp::test {

class AddressSpaceSqueeze {
 public:
  // Reserves every run of `piece` bytes that is free, then gives back every other one in
  // address order: no free run reaches three pieces, and a piece at a time is still free.
  explicit AddressSpaceSqueeze(std::size_t piece);
  AddressSpaceSqueeze(const AddressSpaceSqueeze&) = delete;
  AddressSpaceSqueeze& operator=(const AddressSpaceSqueeze&) = delete;
  ~AddressSpaceSqueeze();

 private:
  std::vector<void*> kept_;
};

// True when a thread with a stack reservation of `stackBytes` can be started (it is run to its
// end at once).
bool CanStartThread(std::size_t stackBytes);

}  // namespace fp::test

#include "tests/sensor_driver/address_space_squeeze.h"

#include "platform/win32/unique_resource.h"

#include <windows.h>

#include <algorithm>

namespace fp::test {
namespace {

DWORD WINAPI Nothing(void*) { return 0; }

}  // namespace

AddressSpaceSqueeze::AddressSpaceSqueeze(std::size_t piece) {
  std::vector<void*> pieces;
  while (void* reserved = ::VirtualAlloc(nullptr, piece, MEM_RESERVE, PAGE_NOACCESS)) {
    pieces.push_back(reserved);
  }
  std::sort(pieces.begin(), pieces.end());
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i % 2 == 0) {
      ::VirtualFree(pieces[i], 0, MEM_RELEASE);
    } else {
      kept_.push_back(pieces[i]);
    }
  }
}

AddressSpaceSqueeze::~AddressSpaceSqueeze() {
  for (void* piece : kept_) ::VirtualFree(piece, 0, MEM_RELEASE);
}

bool CanStartThread(std::size_t stackBytes) {
  const win32::UniqueHandle thread(::CreateThread(nullptr, stackBytes, Nothing, nullptr,
                                                  STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
  if (!thread) return false;
  ::WaitForSingleObject(thread.get(), INFINITE);
  return true;
}

}  // namespace fp::test

#include "platform/com/module_lock.h"

#include <atomic>

namespace fp::com {
namespace {
std::atomic<long> g_moduleReferences{0};
}

void AddModuleReference() noexcept { ++g_moduleReferences; }
void ReleaseModuleReference() noexcept { --g_moduleReferences; }
bool ModuleInUse() noexcept { return g_moduleReferences.load() != 0; }

}  // namespace fp::com

// The count of this module's outstanding objects and server locks, which DllCanUnloadNow reads.
#pragma once

namespace fp::com {

void AddModuleReference() noexcept;
void ReleaseModuleReference() noexcept;
// True while an object of this module exists or a class factory lock is held.
bool ModuleInUse() noexcept;

}  // namespace fp::com

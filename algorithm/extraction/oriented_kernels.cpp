/*
 * Hands out table kernels by orientation; the index 0..119 goes unchecked.
 */
#include "algorithm/extraction/oriented_kernels.h"

#include "algorithm/extraction/oriented_kernel_table.h"

namespace fp {

const OrientedKernel& KernelFor(int orientation) { return kOrientedKernels[orientation]; }

}  // namespace fp

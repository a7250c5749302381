// The stream form of a control's persisted properties.
//
// Layout, little-endian: version (major 16 bits, minor 16 bits, 1.0), the number of values
// (32 bits), then each value in table order as its VARIANT type (16 bits) followed by the value:
// a text as its length in UTF-16 units (32 bits) and those units, a 16-bit number or boolean
// (VARIANT_TRUE or VARIANT_FALSE) in 2 bytes, a 32-bit number in 4. A stream of an older table
// with fewer values leaves the rest at their defaults; values of a newer, longer table are read
// past and dropped.
#pragma once

#include "platform/ole/persisted_property.h"

#include <objidl.h>

#include <vector>

namespace fp::ole {

// Texts longer than this are refused when reading, so a damaged stream cannot ask for a huge
// allocation.
constexpr std::uint32_t kMaxStreamTextLength = 1u << 20;

HRESULT WriteProperties(IStream& stream, std::span<const PropertyValue> values);
// The number of bytes WriteProperties writes.
ULONGLONG StreamedSize(std::span<const PropertyValue> values) noexcept;
// Reads the values of `table` from the stream; on any failure (a short stream, another version,
// a value of the wrong type, a text too long) `values` is left empty and the result says why.
HRESULT ReadProperties(IStream& stream, std::span<const PersistedProperty> table,
                       std::vector<PropertyValue>& values);

}  // namespace fp::ole

#include "platform/ole/property_stream.h"

#include <optional>

namespace fp::ole {
namespace {

constexpr std::uint16_t kMajorVersion = 1;
constexpr std::uint16_t kMinorVersion = 0;

template <typename Number>
HRESULT WriteNumber(IStream& stream, Number value) {
  unsigned char bytes[sizeof(Number)];
  for (std::size_t i = 0; i < sizeof(Number); ++i) {
    bytes[i] = static_cast<unsigned char>(static_cast<std::uint32_t>(value) >> (8 * i));
  }
  ULONG written = 0;
  const HRESULT hr = stream.Write(bytes, sizeof bytes, &written);
  if (FAILED(hr)) return hr;
  return written == sizeof bytes ? S_OK : STG_E_MEDIUMFULL;
}

HRESULT ReadExactly(IStream& stream, void* buffer, ULONG size) {
  ULONG read = 0;
  const HRESULT hr = stream.Read(buffer, size, &read);
  if (FAILED(hr)) return hr;
  return read == size ? S_OK : STG_E_READFAULT;
}

template <typename Number>
HRESULT ReadNumber(IStream& stream, Number& value) {
  unsigned char bytes[sizeof(Number)];
  const HRESULT hr = ReadExactly(stream, bytes, sizeof bytes);
  if (FAILED(hr)) return hr;
  std::uint32_t assembled = 0;
  for (std::size_t i = 0; i < sizeof(Number); ++i) assembled |= std::uint32_t{bytes[i]} << (8 * i);
  value = static_cast<Number>(assembled);
  return S_OK;
}

HRESULT WriteValue(IStream& stream, const PropertyValue& value) {
  const auto type = static_cast<PropertyType>(value.index());
  HRESULT hr = WriteNumber<std::uint16_t>(stream, VariantTypeOf(type));
  if (FAILED(hr)) return hr;
  switch (type) {
    case PropertyType::Text: {
      const auto& text = std::get<std::wstring>(value);
      hr = WriteNumber<std::uint32_t>(stream, static_cast<std::uint32_t>(text.size()));
      for (std::size_t i = 0; SUCCEEDED(hr) && i < text.size(); ++i) {
        hr = WriteNumber<std::uint16_t>(stream, static_cast<std::uint16_t>(text[i]));
      }
      return hr;
    }
    case PropertyType::Int16:
      return WriteNumber<std::uint16_t>(stream,
                                        static_cast<std::uint16_t>(std::get<std::int16_t>(value)));
    case PropertyType::Int32:
      return WriteNumber<std::uint32_t>(stream,
                                        static_cast<std::uint32_t>(std::get<std::int32_t>(value)));
    case PropertyType::Boolean:
      return WriteNumber<std::uint16_t>(
          stream, static_cast<std::uint16_t>(std::get<bool>(value) ? VARIANT_TRUE : VARIANT_FALSE));
  }
  return E_UNEXPECTED;
}

std::optional<PropertyType> TypeOfVariant(std::uint16_t type) {
  for (PropertyType candidate :
       {PropertyType::Text, PropertyType::Int16, PropertyType::Int32, PropertyType::Boolean}) {
    if (VariantTypeOf(candidate) == type) return candidate;
  }
  return std::nullopt;
}

// One value with its type tag.
HRESULT ReadValue(IStream& stream, PropertyValue& value) {
  std::uint16_t storedType = 0;
  HRESULT hr = ReadNumber(stream, storedType);
  if (FAILED(hr)) return hr;
  const std::optional<PropertyType> type = TypeOfVariant(storedType);
  if (!type) return E_FAIL;
  switch (*type) {
    case PropertyType::Text: {
      std::uint32_t length = 0;
      hr = ReadNumber(stream, length);
      if (FAILED(hr)) return hr;
      if (length > kMaxStreamTextLength) return E_FAIL;
      std::vector<unsigned char> bytes(std::size_t{length} * 2);
      hr = ReadExactly(stream, bytes.data(), static_cast<ULONG>(bytes.size()));
      if (FAILED(hr)) return hr;
      std::wstring text(length, L'\0');
      for (std::uint32_t i = 0; i < length; ++i) {
        text[i] = static_cast<wchar_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
      }
      value = std::move(text);
      return S_OK;
    }
    case PropertyType::Int16: {
      std::uint16_t number = 0;
      hr = ReadNumber(stream, number);
      value = static_cast<std::int16_t>(number);
      return hr;
    }
    case PropertyType::Int32: {
      std::uint32_t number = 0;
      hr = ReadNumber(stream, number);
      value = static_cast<std::int32_t>(number);
      return hr;
    }
    case PropertyType::Boolean: {
      std::uint16_t flag = 0;
      hr = ReadNumber(stream, flag);
      value = flag != 0;
      return hr;
    }
  }
  return E_UNEXPECTED;
}

}  // namespace

HRESULT WriteProperties(IStream& stream, std::span<const PropertyValue> values) {
  HRESULT hr = WriteNumber<std::uint16_t>(stream, kMajorVersion);
  if (SUCCEEDED(hr)) hr = WriteNumber<std::uint16_t>(stream, kMinorVersion);
  if (SUCCEEDED(hr))
    hr = WriteNumber<std::uint32_t>(stream, static_cast<std::uint32_t>(values.size()));
  for (const PropertyValue& value : values) {
    if (FAILED(hr)) break;
    hr = WriteValue(stream, value);
  }
  return hr;
}

ULONGLONG StreamedSize(std::span<const PropertyValue> values) noexcept {
  ULONGLONG size = 8;
  for (const PropertyValue& value : values) {
    size += 2;
    if (const auto* text = std::get_if<std::wstring>(&value)) {
      size += 4 + 2 * ULONGLONG{text->size()};
    } else {
      size += std::holds_alternative<std::int32_t>(value) ? 4 : 2;
    }
  }
  return size;
}

HRESULT ReadProperties(IStream& stream, std::span<const PersistedProperty> table,
                       std::vector<PropertyValue>& values) {
  values.clear();
  std::uint16_t major = 0;
  std::uint16_t minor = 0;
  std::uint32_t count = 0;
  HRESULT hr = ReadNumber(stream, major);
  if (SUCCEEDED(hr)) hr = ReadNumber(stream, minor);
  if (SUCCEEDED(hr)) hr = ReadNumber(stream, count);
  if (FAILED(hr)) return hr;
  if (major != kMajorVersion) return STG_E_OLDFORMAT;
  std::vector<PropertyValue> read;
  read.reserve(table.size());
  // Every stored value is read, those of a newer table too, so that the stream is left just
  // after what this object wrote.
  for (std::uint32_t index = 0; index < count; ++index) {
    PropertyValue value;
    hr = ReadValue(stream, value);
    if (FAILED(hr)) return hr;
    if (index >= table.size()) continue;
    if (value.index() != static_cast<std::size_t>(table[index].type)) return E_FAIL;
    read.push_back(std::move(value));
  }
  for (std::size_t index = read.size(); index < table.size(); ++index) {
    read.push_back(DefaultValue(table[index]));
  }
  values = std::move(read);
  return S_OK;
}

}  // namespace fp::ole

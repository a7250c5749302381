#include "api_server/sensor_selection.h"

#include "api_server/result_codes.h"

#include <algorithm>

namespace fp::api {
namespace {

constexpr std::size_t kMaxProductLength = 9;

// GUID_DEVINTERFACE_USB_DEVICE.
constexpr Guid kUsbDeviceInterface = {
    0xA5DCBF10, 0x6530, 0x11D2, {0x90, 0x1F, 0x00, 0xC0, 0x4F, 0xB9, 0x51, 0xED}};
// The second interface class that sensors of device code 6 expose.
constexpr Guid kCode6SecondInterface = {
    0x3C7E5A12, 0x94B1, 0x4F0D, {0xA6, 0x2E, 0x57, 0x19, 0xC8, 0x0B, 0x6D, 0x31}};

struct AlternativeTry {
  std::uint32_t vendorId;
  std::uint32_t productId;
  const Guid* interfaceClass;  // null: the entry's own class
  bool exactlyOne;             // kept when exactly one is found, else when any is
};

// The tries of a device code; the second is made only when the first finds none.
std::span<const AlternativeTry> AlternativesOf(std::uint32_t deviceCode) {
  static constexpr AlternativeTry kCode13[] = {{0x0453, 0x9006, nullptr, false},
                                               {0x01F3, 0x610B, &kUsbDeviceInterface, true}};
  static constexpr AlternativeTry kCode6[] = {{0x22BC, 0x2009, &kUsbDeviceInterface, true},
                                              {0x22BC, 0x2014, &kCode6SecondInterface, true}};
  static constexpr AlternativeTry kCode26[] = {{0x04D9, 0xA06F, &kUsbDeviceInterface, true}};
  switch (deviceCode) {
    case 13:
      return kCode13;
    case 6:
      return kCode6;
    case 26:
      return kCode26;
    default:
      return {};
  }
}

}  // namespace

SensorListEntry EntryFromRegistration(const Guid& driver, const RegistrationValues& values,
                                      const PresenceCounter& countPresent) {
  SensorListEntry entry;
  entry.driver = driver;
  std::uint32_t buffer = 0;
  const auto read = [&buffer](const std::optional<std::uint32_t>& value) {
    if (value) buffer = *value;
    return buffer;
  };
  std::uint32_t* const numbers[] = {&entry.imgWidth,    &entry.imgHeight,       &entry.devicePid,
                                    &entry.deviceVid,   &entry.imageProcessing, &entry.version,
                                    &entry.bootPriority};
  for (std::size_t i = 0; i < values.numbers.size(); ++i) *numbers[i] = read(values.numbers[i]);
  if (values.devType) entry.devType = read(values.devType);
  entry.deviceCode = read(values.deviceCode);
  if (values.interfaceClass) {
    entry.hasInterfaceClass = true;
    entry.interfaceClass = *values.interfaceClass;
    entry.presentCount = countPresent(entry.interfaceClass, entry.devicePid, entry.deviceVid);
  }
  if (values.product && values.product->size() <= kMaxProductLength)
    entry.product = *values.product;
  if (values.verticalFlip) entry.verticalFlip = *values.verticalFlip;
  return entry;
}

void AppendWithAlternatives(SensorListEntry entry, const PresenceCounter& countPresent,
                            std::vector<SensorListEntry>& list) {
  list.push_back(entry);
  for (const AlternativeTry& alternative : AlternativesOf(entry.deviceCode)) {
    entry.deviceVid = alternative.vendorId;
    entry.devicePid = alternative.productId;
    if (alternative.interfaceClass) entry.interfaceClass = *alternative.interfaceClass;
    entry.presentCount = countPresent(entry.interfaceClass, entry.devicePid, entry.deviceVid);
    const bool kept = alternative.exactlyOne ? entry.presentCount == 1 : entry.presentCount > 0;
    if (kept) {
      list.push_back(entry);
      return;
    }
    if (entry.presentCount > 0) return;  // found some, but not as the try wants: no second try
  }
}

bool IsEligible(const SensorListEntry& entry) {
  if (!entry.hasInterfaceClass) return false;
  if (entry.devType == kDevTypeUntested) return true;
  return entry.presentCount >= 1 &&
         (entry.devType == kDevTypePlugged || entry.devType == kDevTypePreferred);
}

std::optional<std::size_t> ChooseSensor(std::span<const SensorListEntry> list) {
  std::uint32_t lowest = kNoPriority;
  for (const SensorListEntry& entry : list) {
    if (IsEligible(entry)) lowest = std::min(lowest, entry.bootPriority);
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    const SensorListEntry& entry = list[i];
    if (!IsEligible(entry)) continue;
    if (entry.devType == kDevTypePreferred || entry.bootPriority == lowest) return i;
  }
  return std::nullopt;
}

std::wstring DeviceListText(std::span<const SensorListEntry> list) {
  std::wstring text;
  for (const SensorListEntry& entry : list) {
    const bool listed =
        entry.hasInterfaceClass && ((entry.presentCount > 0 && entry.devType == kDevTypePlugged) ||
                                    entry.devType == kDevTypeUntested);
    if (!listed) continue;
    if (!text.empty()) text += L"\r\n";
    text += entry.product;
  }
  return text;
}

void SensorSelection::PrepareList() {
  if (!filter_.empty()) {
    list_ = filter_;
    return;
  }
  list_ = scan_().value_or(std::vector<SensorListEntry>{});
}

short SensorSelection::Select(std::wstring& product) {
  presentCount_ = 0;
  product_.clear();
  PrepareList();
  const auto chosen = ChooseSensor(list_);
  if (!chosen) {
    Unselect();
    return kErrNoSensor;
  }
  const SensorListEntry& entry = list_[*chosen];
  driver_ = entry.driver;
  deviceSelected_ = bootSensorSet_ = true;
  deviceCode_ = std::int32_t(entry.deviceCode);
  sensorFlip_ = entry.verticalFlip != 0;
  product = product_ = entry.product;
  presentCount_ = entry.presentCount;
  return kOk;
}

std::wstring SensorSelection::DeviceList() {
  PrepareList();
  return DeviceListText(list_);
}

void SensorSelection::AddToFilter(std::uint32_t deviceCode) {
  list_ = scan_().value_or(std::vector<SensorListEntry>{});
  for (const SensorListEntry& entry : list_) {
    if (entry.deviceCode == deviceCode) filter_.push_back(entry);
  }
}

void SensorSelection::SelectDriver(const Guid& driver, std::int32_t deviceCode) {
  product_.clear();
  driver_ = driver;
  deviceCode_ = deviceCode;
  deviceSelected_ = bootSensorSet_ = true;
}

void SensorSelection::Unselect() {
  product_.clear();
  deviceSelected_ = bootSensorSet_ = false;
}

void SensorSelection::SetBootDevice(std::int32_t deviceCode, const std::optional<Guid>& driver) {
  product_.clear();
  deviceCode_ = deviceCode;
  deviceSelected_ = driver.has_value();
  if (driver) driver_ = *driver;
}

}  // namespace fp::api

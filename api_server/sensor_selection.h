// Which registered sensor an object drives: the list built from the registrations (or from
// the device filter), the eligibility and priority rules, and the selection they lead to.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace fp::api {

// A class identifier in the system's GUID layout.
struct Guid {
  std::uint32_t data1 = 0;
  std::uint16_t data2 = 0;
  std::uint16_t data3 = 0;
  std::array<std::uint8_t, 8> data4{};
  friend bool operator==(const Guid&, const Guid&) = default;
};

// DevType values.
inline constexpr std::uint32_t kDevTypePlugged = 0;      // must be found plugged in
inline constexpr std::uint32_t kDevTypePreferred = 100;  // plugged in; taken at any priority
inline constexpr std::uint32_t kDevTypeUntested = 200;   // needs no presence test
inline constexpr std::uint32_t kNoPriority = 10000;

struct SensorListEntry {
  std::uint32_t imgHeight = 0;
  std::uint32_t imgWidth = 0;
  std::uint32_t devicePid = 0;
  std::uint32_t deviceVid = 0;
  std::uint32_t imageProcessing = 0;
  std::uint32_t bootPriority = 0;
  std::uint32_t devType = 0;
  std::uint32_t verticalFlip = 0;
  std::uint32_t version = 0;
  std::uint32_t deviceCode = 0;
  bool hasInterfaceClass = false;  // the registration names a device interface class
  Guid driver;
  Guid interfaceClass;
  int presentCount = 0;  // plugged-in interfaces that matched; 0 when not tested
  std::wstring product;
};

// A registration's values as read, each possibly missing.
struct RegistrationValues {
  // imgWidth, imgHeight, devicePid, deviceVid, imageProcessing, version, bootPriority
  std::array<std::optional<std::uint32_t>, 7> numbers;
  std::optional<std::uint32_t> devType;
  std::optional<std::uint32_t> deviceCode;
  std::optional<std::uint32_t> verticalFlip;
  std::optional<Guid> interfaceClass;  // when the deviceclsid value exists
  std::optional<std::wstring> product;
};

// Plugged-in interfaces of a class that name a product and vendor id.
using PresenceCounter =
    std::function<int(const Guid& interfaceClass, std::uint32_t productId, std::uint32_t vendorId)>;

// The list entry of one registration. The numbers are read through one buffer, so a missing
// one repeats the value read before it (0 for the first), as registrations have always been
// read; a product of more than 9 characters is not read.
SensorListEntry EntryFromRegistration(const Guid& driver, const RegistrationValues& values,
                                      const PresenceCounter& countPresent);

// Appends `entry` and, for the device codes with hard-wired alternative USB ids, at most one
// copy with the alternative that was found plugged in.
void AppendWithAlternatives(SensorListEntry entry, const PresenceCounter& countPresent,
                            std::vector<SensorListEntry>& list);

bool IsEligible(const SensorListEntry& entry);
// The first eligible entry of DevType 100, or of DevType 0 or 200 at the lowest priority.
std::optional<std::size_t> ChooseSensor(std::span<const SensorListEntry> list);
// The products of the listed sensors (DevType 0 plugged in, or 200), joined by "\r\n".
std::wstring DeviceListText(std::span<const SensorListEntry> list);

// The selection state of one object. Changed on the object's thread only; the device code
// and the flip switch are also read by the capture thread.
class SensorSelection {
 public:
  // The registrations as a list; nothing when there is no registration key.
  using Scan = std::function<std::optional<std::vector<SensorListEntry>>()>;

  explicit SensorSelection(Scan scan) : scan_(std::move(scan)) {}

  // Chooses among the filter, or else the registrations. kOk with the product, or kErrNoSensor.
  short Select(std::wstring& product);
  std::wstring DeviceList();
  void ClearFilter() { filter_.clear(); }
  // Adds every registered sensor of the device code to the filter; repeated calls accumulate.
  void AddToFilter(std::uint32_t deviceCode);

  // A selection by driver class (SelectDeviceWithCLSID); keeps the flip and present count.
  void SelectDriver(const Guid& driver, std::int32_t deviceCode);
  void Unselect();
  // SetBootDevice: the code is taken whatever; the driver only when it is known.
  void SetBootDevice(std::int32_t deviceCode, const std::optional<Guid>& driver);
  void SetBootSensorSet(bool set) { bootSensorSet_ = set; }

  const Guid& Driver() const { return driver_; }
  std::int32_t DeviceCode() const { return deviceCode_; }
  bool DeviceSelected() const { return deviceSelected_; }
  bool BootSensorSet() const { return bootSensorSet_; }
  int PresentCount() const { return presentCount_; }
  bool SensorFlip() const { return sensorFlip_; }
  // The product name of a selection by SelectDevice; empty after any other selection.
  const std::wstring& Product() const { return product_; }

 private:
  void PrepareList();

  Scan scan_;
  std::vector<SensorListEntry> list_;
  std::vector<SensorListEntry> filter_;
  Guid driver_;
  // Read by the capture thread as well.
  std::atomic<std::int32_t> deviceCode_{-1};
  bool deviceSelected_ = false;
  bool bootSensorSet_ = false;
  int presentCount_ = 0;
  std::wstring product_;
  std::atomic<bool> sensorFlip_{false};
};

}  // namespace fp::api

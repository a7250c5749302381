// One capture dialog's link to its own fingerprint API server object: creation, the event sink,
// the replay of the core's indexed data, selection, opening and the capture calls. The enrolment
// and verification dialogs share it. Calls run on the window thread; events arrive on the
// server's capture thread.
#pragma once

#include <windows.h>

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "api_server/zarvofpapi.h"
#include "capture_control/dialogs/capture_links.h"
#include "platform/com/com_ptr.h"
#include "platform/com/event_sink.h"

namespace fp::dialogs {

// The server events a dialog receives, on the capture thread. An image is the server's buffer,
// valid during the call only.
class ServerEvents {
 public:
  virtual void FingerPrintState(const std::uint8_t* image, int width, int height, int step,
                                int state) = 0;
  virtual void FeatureCallback(const std::uint8_t*, int, int, int, int) {}
  virtual void TemplateCallback(const std::uint8_t*, int, int, int, int) {}
  virtual void FingerPrintStateOfBae64(bool hasImage, int state) = 0;
  virtual void TemplateComboCallBack(long) {}
  virtual void OnImageError(long code) = 0;

 protected:
  ~ServerEvents() = default;
};

// The server's code for a sensor that another instance holds: Open refuses with it, and
// OnImageError carries it once another opening has taken the dialog's sensor.
inline constexpr int kSensorInUseElsewhere = -2015;

// The codes of OnImageError that tell of the image, not of the sensor.
constexpr bool IsImageQualityCode(long code) noexcept { return code >= 1 && code <= 20; }
// The text id a dialog shows for a code of OnImageError: the image's own text, the text that
// asks to close the other user for a sensor taken elsewhere, else the removal text.
int ImageErrorTextId(long code) noexcept;

// What a dialog sends before it opens the device.
struct CaptureSettings {
  short imageSource = 0;
  std::optional<short> minFeatureNum;  // nothing: not sent
  short recordExtension = 1;           // sent with plain output only
  bool plainOutput = true;
  bool enciphered = false;  // without plain output: cipher records, else plain ones
};

class FpapiConnection {
 public:
  explicit FpapiConnection(ServerEvents& events) noexcept;
  FpapiConnection(const FpapiConnection&) = delete;
  FpapiConnection& operator=(const FpapiConnection&) = delete;
  ~FpapiConnection();

  // Creates the server object in process and advises the sink; false when it cannot be created.
  bool Create();
  // Closes the device unless `keepDeviceOpen`, uninitialises it, unadvises and releases.
  void Release(bool keepDeviceOpen);
  IFPAPICtrl* get() const noexcept { return object_.get(); }
  explicit operator bool() const noexcept { return static_cast<bool>(object_); }

  // SetDataByIndex(0, "") and then every item in order.
  void Replay(const std::vector<DataByIndexItem>& items);
  // Replays the items of the dialog's core: the one linked to it, else its control's; nothing
  // without either.
  void ReplayCoreData(ICaptureCore* linked, ICaptureControl* control);
  // SelectDevice with an empty name and class id; the code and the device name it answered.
  int SelectDevice(std::wstring& deviceName);
  void SetDataByIndex(long index, const std::wstring& value);
  int Open();
  void Close();
  void SetParameter(long group, long code, long value);
  // The image source, the minimum feature count and the output encoding; with plain output the
  // record extension too.
  void SendCaptureSettings(const CaptureSettings& settings);
  // Selects the engine of a strategy text: "11" engine 1, "12" engine 2, anything else the
  // built-in one; nothing for a null text.
  void SetStrategy(const wchar_t* strategy);
  // False while an engine that is not built in is selected: the server then fires no feature.
  bool YieldsFeatures() const noexcept { return engine_ < 1 || engine_ > 3; }
  std::wstring DeviceSN();
  std::wstring DeviceAID();
  void StartGetFeature();
  short StopGetFeature();  // the server's answer
  void StartGetTemplate();
  void StopGetTemplate();

 private:
  class Sink;
  ServerEvents& events_;
  com::ComPtr<IFPAPICtrl> object_;
  com::ComPtr<Sink> sink_;
  com::AdviseConnection advise_;
  long engine_ = 0;  // the engine selector last accepted by the server object
};

// A text of the server in the calling thread's ANSI code page, as the dialogs hand texts out.
std::string AnsiText(const std::wstring& text);
// A device serial or AID as the dialogs keep it: nothing when it is longer than 40 bytes.
std::optional<std::string> KeptDeviceText(const std::wstring& text);

// The low 16 bits of an HRESULT that carries a server code, read as signed.
inline int CodeOf(HRESULT result) noexcept {
  return static_cast<std::int16_t>(static_cast<std::uint32_t>(result) & 0xFFFF);
}

}  // namespace fp::dialogs

// What the tests see of the server: the events it fires, recorded with their arguments, and
// the prints pressed on the sensor: the evaluation prints that FP_PRINTS_DIR names, or else
// generated fingers.
#pragma once

#include "api_server/zarvofpapi.h"
#include "platform/com/event_sink.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace fp::api::testing {

using Bytes = std::vector<std::uint8_t>;

struct Image {
  Bytes pixels;
  int width = 0;
  int height = 0;
};

// Print "FINGER_IMPRESSION" of the evaluation set "sensor_easy"; without FP_PRINTS_DIR that
// impression of the generated finger with that number.
std::optional<Image> LoadPrint(const std::string& name);

// One event as fired.
struct Fired {
  DISPID id = 0;
  int step = 0, state = 0;  // state events
  Bytes trailer;            // FingerPrintState: the 38 bytes after the pixels
  Bytes bytes;              // byte events
  std::string text;         // text events
  long combo = 0;
  int size = 0, pressTimes = 0;
};

class Recorder final : public com::EventSink {
 public:
  Recorder() : EventSink(DIID__IFPAPICtrlEvents) {}
  std::vector<Fired> Take();
  // Called on the firing thread after each event is recorded; set before the capture starts.
  std::function<void(DISPID)> onEvent;
  // True once an event `id` has arrived, false when `limit` passed first; the events stay.
  bool WaitFor(DISPID id, std::chrono::milliseconds limit);

 protected:
  HRESULT OnEvent(DISPID id, const DISPPARAMS& params) override;

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<Fired> fired_;
};

std::vector<DISPID> Ids(const std::vector<Fired>& fired);
const Fired* Find(const std::vector<Fired>& fired, DISPID id);

}  // namespace fp::api::testing

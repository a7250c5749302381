// One front end of the capture control as a page or a native host drives it, in the child
// modes: the dialog sits in the page's window and announces each result. All calls belong to
// the thread that made the front end, which pumps messages while it waits.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/system/hostile_values.h"

namespace fp::shake {

enum class Mode { Enrol, Verify };

// A mode as a page names it in CtrlType, with the mode the run counts it as: the five of the
// control, one in lower case and one it does not know (which it takes for verification).
struct ModeText {
  const char* text;
  Mode mode;
};
inline constexpr ModeText kModeTexts[] = {
    {"REGISTER", Mode::Enrol},       {"VERIFY", Mode::Verify},
    {"REGISTER_POPUP", Mode::Enrol}, {"VERIFY_POPUP", Mode::Verify},
    {"USBKEY_DEVICE", Mode::Verify}, {"register", Mode::Enrol},
    {"SCAN", Mode::Verify}};

// What a page's handler does from inside an event of the control.
enum class PageAction {
  Nothing,
  Destroy,  // releases the control or takes its element off the page
  ChangeMode,
  ShowPopupWindow,
  Open,
  Close,
  StartGetImg,
  SetAgentInfo,
};

// Finger codes as the packages carry them: R1 to R5 are 1 to 5, L1 to L5 are 6 to 10.
inline constexpr const char* kFingerNames[] = {"",   "R1", "R2", "R3", "R4", "R5",
                                               "L1", "L2", "L3", "L4", "L5"};

// The finger of an enrolment block in hexadecimal (the number of fingers, then each finger's
// code, two digits each); 0 when the text is no such block.
int FingerOfBlock(const std::string& block);

// The finger of a client package (";REG;R2;..."); 0 when it names none.
int FingerOfPackage(const std::string& package);

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  virtual const char* name() const = 0;

  // Builds the control in `mode`; false when it refuses.
  virtual bool Create(Mode mode) = 0;
  // Opens the sensor as a page does, taking it from any other holder.
  virtual bool Open() = 0;
  // Queues one finger (1 to 10) for enrolment; false when refused.
  virtual bool SelectFinger(int finger) = 0;
  // Results announced since Create: events, callbacks, messages, whichever the front end has.
  virtual int Announcements() const = 0;
  // The result of the mode as the page fetches it; empty when there is none.
  virtual std::string Fetch() = 0;
  // The finger an enrolment result in Fetch's form belongs to; 0 when none can be read.
  virtual int FingerOf(const std::string& result) const = 0;
  // What the user or page does to stop a capture under way.
  virtual void Cancel() = 0;
  // Switches to the other mode as this front end allows it.
  virtual bool ChangeMode(Mode mode) = 0;
  virtual void Close() = 0;
  // Takes the control down; Create may follow.
  virtual void Destroy() = 0;

  // What the front end's host saw go wrong since the last call (a browser's books: leaks,
  // misuse); empty where the host keeps none.
  virtual std::vector<std::string> TakeFaults() { return {}; }

  // The last things the host heard from the control, for a failure's message; empty where the
  // front end keeps no record.
  virtual std::string Heard() const { return {}; }

  // Calls one script method or export, chosen at random, with hostile arguments; answers its
  // name and what it answered, for the log. Exports are called in an export folder's settings.
  // `calling` hears the name just before the call.
  virtual std::string CallHostile(Random& random, const std::string& exportFolder,
                                  const std::function<void(const std::string&)>& calling) = 0;

  // Page script: runs inside every event, DOM event or callback of the control, with the
  // event's name, until it is set again. An empty one hears nothing.
  void SetPageHandler(std::function<void(const char*)> handler) {
    pageHandler_ = std::move(handler);
  }
  // False before Create and after Destroy, including a destruction by the page's handler.
  virtual bool Created() const = 0;
  // The mode of the last Create or change, a popup mode counted as its child mode.
  virtual Mode mode() const = 0;
  // Does `action` as a page's handler does it from inside an event, with arguments drawn from
  // `random`; answers the call and its answer, for the log. A front end without that call
  // answers "not offered".
  virtual std::string Act(PageAction action, Random& random, const std::string& exportFolder) = 0;

 protected:
  // Runs the page's handler for `event`, on the thread of the event.
  void Hear(const char* event) {
    // A copy: the handler may set another one while it runs.
    const std::function<void(const char*)> handler = pageHandler_;
    if (handler) handler(event);
  }

 private:
  std::function<void(const char*)> pageHandler_;
};

std::unique_ptr<FrontEnd> MakeActiveXFrontEnd();
std::unique_ptr<FrontEnd> MakePluginFrontEnd();
std::unique_ptr<FrontEnd> MakeFlatApiFrontEnd();

}  // namespace fp::shake

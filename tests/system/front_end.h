// One front end of the capture control as a page or a native host drives it, in the child
// modes: the dialog sits in the page's window and announces each result. All calls belong to
// the thread that made the front end, which pumps messages while it waits.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/system/hostile_values.h"

namespace fp::shake {

enum class Mode { Enrol, Verify };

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
};

std::unique_ptr<FrontEnd> MakeActiveXFrontEnd();
std::unique_ptr<FrontEnd> MakePluginFrontEnd();
std::unique_ptr<FrontEnd> MakeFlatApiFrontEnd();

}  // namespace fp::shake

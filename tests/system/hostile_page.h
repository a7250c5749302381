// A hostile page: inside every event of the front end it listens to, and inside every message
// box that comes up on its thread, its script takes one action drawn at random: it releases or
// destroys the front end, changes the mode, shows the popup, opens, closes, starts a blocking
// capture, sets the agent information, or does nothing. After each action it checks what a page
// can see: no more results announced than the sensor took presses, and a template only under the
// finger it chose.
#pragma once

#include <windows.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/system/front_end.h"
#include "tests/system/hostile_values.h"
#include "tests/system/window_actions.h"

namespace fp::shake {

class HostilePage {
 public:
  // One page at a time; its handlers are watched by `watch`, and it exports into `exportFolder`.
  HostilePage(Random& random, CallWatch& watch, std::string exportFolder);
  HostilePage(const HostilePage&) = delete;
  HostilePage& operator=(const HostilePage&) = delete;
  ~HostilePage();

  // Listens to `frontEnd` until Leave. `finger` is the only finger the round chooses (0 when it
  // chooses none); the sensor has been reset.
  void Enter(FrontEnd& frontEnd, int finger);
  void Leave();
  // The round queued `count` more presses for the sensor.
  void Queued(int count) { queued_ += count; }

  int heard() const { return heard_; }
  int acted() const { return acted_; }
  // The checks of an action, done once more by the round at its end.
  void Check();
  // What the checks found since the last call.
  std::vector<std::string> TakeFaults();
  // The round's last actions with their events and answers, for a failure's message.
  std::string Recent() const;
  // How often each action was taken.
  std::string Summary() const;

 private:
  static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD);
  void WatchDialogs();
  void Hear(const char* event);
  int PressesTaken() const;

  Random& random_;
  CallWatch& watch_;
  const std::string exportFolder_;
  UINT_PTR timer_ = 0;
  FrontEnd* frontEnd_ = nullptr;
  int finger_ = 0;
  int queued_ = 0;
  int watchPresses_ = 0;  // the watch's presses before the round
  int depth_ = 0;         // handlers now on the stack
  int heard_ = 0;
  int acted_ = 0;
  std::array<int, 8> taken_{};
  std::vector<std::string> recent_;
  std::vector<std::string> faults_;
  std::set<HWND> boxesHeard_;
  std::map<HWND, int> dialogsSeen_;  // other dialogs, by the ticks they have been up
};

}  // namespace fp::shake

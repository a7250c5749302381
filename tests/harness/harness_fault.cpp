// Ends the way its argument says, so that the test bed shows it notices each kind of failure.
#include <cstdio>
#include <cstring>
#include <stdexcept>

int main(int argc, char** argv) {
  const char* fault = argc > 1 ? argv[1] : "none";
  if (std::strcmp(fault, "exit") == 0) return 1;
  if (std::strcmp(fault, "crash") == 0) {
    volatile int* nowhere = nullptr;
    *nowhere = 1;
  }
  if (std::strcmp(fault, "throw") == 0) throw std::runtime_error("unhandled");
  std::puts("ok");
  return 0;
}

/*
 * Checks how the host's address is chosen from a list of network adapters, and what the running
 * system reports. The choice works on plain entries, so most cases need no real adapter; only the
 * last test asks the system.
 */
#include "capture_control/core/host_info.h"

#include <gtest/gtest.h>

namespace fp::core {
namespace {

// The MAC addresses differ in their last byte alone, so an expected address tells which entry was
// chosen.
AdapterEntry Adapter(std::string description, unsigned type, std::uint8_t last, std::string ip) {
  return {std::move(description), type, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, last}, std::move(ip)};
}

TEST(HostInfo, TheFirstCountingAdapterWithAnAddressIsTaken) {
  struct Case {
    const char* what;
    std::vector<AdapterEntry> adapters;
    std::string ip, mac;
  };
  const std::vector<Case> cases = {
      {"no adapter", {}, "0.0.0.0", "00-00-00-00-00-00"},
      {"virtual only",
       {Adapter("VirtualBox Host-Only", 6, 1, "192.168.56.1")},
       "0.0.0.0",
       "00-00-00-00-00-00"},
      {"a virtual wireless adapter counts",
       {Adapter("Virtual WiFi", kWirelessAdapterType, 2, "10.0.0.2")},
       "10.0.0.2",
       "00-1A-2B-3C-4D-02"},
      {"the case of Virtual matters",
       {Adapter("virtual nic", 6, 3, "10.0.0.3")},
       "10.0.0.3",
       "00-1A-2B-3C-4D-03"},
      {"stops at the first address",
       {Adapter("Ethernet", 6, 4, "0.0.0.0"), Adapter("Virtual", 6, 5, "10.0.0.5"),
        Adapter("Ethernet 2", 6, 6, "10.0.0.6"), Adapter("Ethernet 3", 6, 7, "10.0.0.7")},
       "10.0.0.6",
       "00-1A-2B-3C-4D-06"},
      {"all without an address: the last stays",
       {Adapter("Ethernet", 6, 8, "0.0.0.0"), Adapter("Ethernet 2", 6, 9, "0.0.0.0")},
       "0.0.0.0",
       "00-1A-2B-3C-4D-09"},
  };
  for (const Case& c : cases) {
    const HostAddress host = ChooseHostAddress(c.adapters);
    EXPECT_EQ(host.ip, c.ip) << c.what;
    EXPECT_EQ(host.mac, c.mac) << c.what;
  }
}

// The values depend on the machine, so only their form is checked.
TEST(HostInfo, TheSystemAnswersAnUpperCaseNameAndAnAddress) {
  const std::string name = HostName();
  ASSERT_FALSE(name.empty());
  for (const char c : name) EXPECT_FALSE(c >= 'a' && c <= 'z') << name;
  const HostAddress host = FindHostAddress();
  // Six bytes of two hex digits and five dashes make 17 characters, also for the zero address.
  EXPECT_EQ(host.mac.size(), 17u);
  EXPECT_FALSE(host.ip.empty());
}

}  // namespace
}  // namespace fp::core

// The host's name, IP address and MAC address as the result packages name them.
// Thread: any; each call asks the system anew.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace fp::core {

inline constexpr char kNoHostIp[] = "0.0.0.0";
inline constexpr char kNoHostMac[] = "00-00-00-00-00-00";
inline constexpr unsigned kWirelessAdapterType = 71;  // IEEE 802.11

struct HostAddress {
  std::string ip = kNoHostIp;
  std::string mac = kNoHostMac;
};

// One network adapter as the system lists it.
struct AdapterEntry {
  std::string description;
  unsigned type = 0;
  std::vector<std::uint8_t> address;  // the hardware address
  std::string ip;                     // its first IP address
};

// The walk over the adapters in the system's order: an adapter counts unless its description
// contains "Virtual" (a wireless one always counts); each counting adapter's values are taken,
// and the walk stops at the first whose IP address is not 0.0.0.0.
HostAddress ChooseHostAddress(std::span<const AdapterEntry> adapters);

// The adapters of this machine; empty when the system cannot list them.
std::vector<AdapterEntry> ListAdapters();
inline HostAddress FindHostAddress() { return ChooseHostAddress(ListAdapters()); }

// The host name upper-cased (a to z only), or "0.0.0.0" when Windows Sockets cannot start or
// the name cannot be read.
std::string HostName();

}  // namespace fp::core

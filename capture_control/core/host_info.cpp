#include "capture_control/core/host_info.h"

#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>

#include "common/text.h"

#include <cstdio>
#include <vector>

namespace fp::core {
namespace {

constexpr ULONG kFirstAdapterBuffer = 648;
constexpr std::size_t kMacBytes = 6;
constexpr int kHostNameBuffer = 128;

std::string MacText(const std::vector<std::uint8_t>& address) {
  std::uint8_t bytes[kMacBytes] = {};
  for (std::size_t i = 0; i < kMacBytes && i < address.size(); ++i) bytes[i] = address[i];
  char text[18] = {};
  std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", bytes[0], bytes[1], bytes[2],
                bytes[3], bytes[4], bytes[5]);
  return text;
}

// Ends Windows Sockets when the scope ends.
class WinsockSession {
 public:
  WinsockSession() {
    WSADATA data{};
    started_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }
  WinsockSession(const WinsockSession&) = delete;
  WinsockSession& operator=(const WinsockSession&) = delete;
  ~WinsockSession() {
    if (started_) WSACleanup();
  }
  bool started() const { return started_; }

 private:
  bool started_ = false;
};

}  // namespace

HostAddress ChooseHostAddress(std::span<const AdapterEntry> adapters) {
  HostAddress host;
  for (const AdapterEntry& adapter : adapters) {
    const bool counts = adapter.description.find("Virtual") == std::string::npos ||
                        adapter.type == kWirelessAdapterType;
    if (!counts) continue;
    host.mac = MacText(adapter.address);
    host.ip = adapter.ip;
    if (adapter.ip != kNoHostIp) break;
  }
  return host;
}

std::vector<AdapterEntry> ListAdapters() {
  std::vector<std::uint8_t> buffer(kFirstAdapterBuffer);
  ULONG size = kFirstAdapterBuffer;
  auto* first = reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data());
  DWORD result = GetAdaptersInfo(first, &size);
  if (result == ERROR_BUFFER_OVERFLOW) {
    buffer.assign(size, 0);
    first = reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data());
    result = GetAdaptersInfo(first, &size);
  }
  std::vector<AdapterEntry> adapters;
  if (result != ERROR_SUCCESS) return adapters;
  for (const IP_ADAPTER_INFO* a = first; a; a = a->Next) {
    AdapterEntry entry;
    entry.description.assign(a->Description, strnlen(a->Description, sizeof a->Description));
    entry.type = a->Type;
    const std::size_t length = std::min<std::size_t>(a->AddressLength, sizeof a->Address);
    entry.address.assign(a->Address, a->Address + length);
    const char* ip = a->IpAddressList.IpAddress.String;
    entry.ip.assign(ip, strnlen(ip, sizeof a->IpAddressList.IpAddress.String));
    adapters.push_back(std::move(entry));
  }
  return adapters;
}

std::string HostName() {
  const WinsockSession session;
  if (!session.started()) return kNoHostIp;
  char name[kHostNameBuffer] = {};
  if (gethostname(name, kHostNameBuffer) != 0) return kNoHostIp;
  std::string text(name, strnlen(name, kHostNameBuffer));
  MakeUpperString(text);
  return text;
}

}  // namespace fp::core

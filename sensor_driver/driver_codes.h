// The numbers of this driver: its device, its registration and its result codes.
#pragma once

#include <cstdint>

namespace fp::plindev {

inline constexpr short kDeviceCode = 6;
inline constexpr int kImageWidth = 256;
inline constexpr int kImageHeight = 288;
inline constexpr long kDevicePid = 0x070E;
inline constexpr long kDeviceVid = 0x173F;
inline constexpr unsigned long kImageProcessing = 0;
inline constexpr unsigned long kDriverVersion = 1002;
inline constexpr unsigned long kBootPriority = 6;

inline constexpr char kModelName[] = "Hask06";
inline constexpr wchar_t kProductName[] = L"Hask06";
// The USB device interface class, for the server's presence check.
inline constexpr wchar_t kDeviceInterfaceClass[] = L"{a5dcbf10-6530-11d2-901f-00c04fb951ed}";
// The device-kind identifier: "FA" and six letters or digits.
inline constexpr char kDeviceAid[] = "FAK38H06";

// Results of the device object.
inline constexpr short DRV_OK = 0;
inline constexpr short DRV_ERR_BUFFER = -1;         // serial or identifier buffer too small
inline constexpr short DRV_ERR_THREAD_FAILED = -2;  // the capture thread ended on a device failure
inline constexpr short DRV_ERR_NOT_OPENED = -2019;  // no module could be opened
inline constexpr short DRV_ERR_NO_THREAD = -2020;   // the capture thread could not be started
inline constexpr short DRV_ERR_WRONG_MODEL = -2017;
inline constexpr short DRV_ERR_NO_RECORD = -2022;  // the module's record could not be read

// SynoAPIEx.dll's answers and arguments.
inline constexpr int MODULE_OK = 0;
inline constexpr int MODULE_DEVICE_FAILED = -1;
inline constexpr unsigned kModuleAddress = 0xFFFFFFFF;
inline constexpr int kRecordBuffer = 1;
inline constexpr int kRecordPage = 0;
inline constexpr int kRecordBytes = 512;
inline constexpr int kRecordModelOffset = 20;
inline constexpr int kRecordSerialOffset = 30;
inline constexpr int kRecordSerialLength = 36;

inline constexpr int kImageBufferBytes = 1'000'000;
inline constexpr std::uint32_t kCaptureStackBytes = 8'000'000;
inline constexpr unsigned kPollMilliseconds = 500;
inline constexpr int kSerialFieldBytes = 64;
inline constexpr int kAidFieldBytes = 32;

}  // namespace fp::plindev

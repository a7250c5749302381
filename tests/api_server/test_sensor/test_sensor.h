// A sensor driver for the server's tests: answers IFPSensor and fires the images that the test
// hands it, at once, from a thread of its own, while a capture is running. Registered only by
// the tests.
#pragma once

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifdef TEST_SENSOR_BUILDING
#define TEST_SENSOR_API
#else
#define TEST_SENSOR_API __declspec(dllimport)
#endif

// {6A0C2F11-3B7D-4E52-8F10-2D6B71940A01}
static const GUID CLSID_TestSensor = {
    0x6a0c2f11, 0x3b7d, 0x4e52, {0x8f, 0x10, 0x2d, 0x6b, 0x71, 0x94, 0x0a, 0x01}};

// The same driver under the class identifier of a 363-dpi sensor, for the resolution rules.
// {F88A9661-2BED-455D-9D2F-2A7F59FDA0C8}
static const GUID CLSID_TestSensor363 = {
    0xf88a9661, 0x2bed, 0x455d, {0x9d, 0x2f, 0x2a, 0x7f, 0x59, 0xfd, 0xa0, 0xc8}};

typedef struct TestSensorStatus {
  LONG objects;  // driver objects alive
  LONG opens;
  LONG closes;
  LONG starts;
  LONG stops;
  LONG capturing;       // 1 between a start and a stop
  LONG lastParameter;   // the last SetDevParameter value other than the release command
  LONG parameterCalls;  // how many such values arrived
} TestSensorStatus;

// GetDataByIndex answers every index with its decimal text, except index 404, for which it
// writes nothing, and the sensor kind indexes: "capacitive" at 10100, "pacitive" at 131001.

// The device code that GetDeviceCode answers from now on (45 at first).
TEST_SENSOR_API void __stdcall TestSensorSetDeviceCode(SHORT code);

// Fires one image event (1 StandardImgCallBack, 2 OriginalImgCallBack, 3 both) with the
// pixels and state, and returns once the sinks have handled it; 0, or -1 when no capture runs
// or no driver object exists.
TEST_SENSOR_API int __stdcall TestSensorFire(int events, const BYTE* pixels, LONG width,
                                             LONG height, SHORT state);
TEST_SENSOR_API void __stdcall TestSensorGetStatus(TestSensorStatus* status);
// The image (state 0, OriginalImgCallBack) that the next StartGetImgs on a stopped driver fires
// before it returns.
TEST_SENSOR_API void __stdcall TestSensorFireOnStart(const BYTE* pixels, LONG width, LONG height);
// The calls that fail at the COM level (E_FAIL, nothing written) from now on.
#define TEST_SENSOR_FAIL_OPEN_DEVICE 1
#define TEST_SENSOR_FAIL_RELEASE 2  // the release command
TEST_SENSOR_API void __stdcall TestSensorFailCalls(LONG calls);
// The AID text that GetDeviceAID answers from now on.
TEST_SENSOR_API void __stdcall TestSensorSetAid(const WCHAR* aid);
// DllRegisterServer of the library: its two classes, for the machine.
TEST_SENSOR_API HRESULT __stdcall TestSensorRegister(void);

#ifdef __cplusplus
}
#endif

// Result codes of the fingerprint API server: 16-bit, 0 success, negative failure. The code
// that clients compare with, -2016, is the IDL's FPAPI_CAPTURING_ALREADY.
#pragma once

namespace fp::api {

inline constexpr short kOk = 0;
inline constexpr short kErrNoDriver = -1003;        // no driver object, or it cannot be made
inline constexpr short kErrNoMemory = -1004;        // no work buffer; a text missing or too long
inline constexpr short kErrNotSelected = -1005;     // no device selected
inline constexpr short kErrNoBootSensor = -1006;    // the boot sensor is not set
inline constexpr short kErrParameterCode = -1007;   // code outside the group's table
inline constexpr short kErrImageSource = -1008;     // image source other than 0 or 1
inline constexpr short kErrParameterGroup = -1009;  // group outside the table
inline constexpr short kErrAlgorithmUnreadable = -1011;  // algorithm parameters are write-only
inline constexpr short kErrHolderSilent = -2015;         // the sensor's holder did not give it up
inline constexpr short kErrNoContext = -2021;            // the algorithm context cannot be made
inline constexpr short kErrBase64 = -2023;               // a base64 text does not decode
inline constexpr short kErrHex = -2024;                  // not even-length upper-case hex
inline constexpr short kErrRecordBounds = -2025;  // a record or finger data text out of bounds
inline constexpr short kErrRegistrationMissing = -3000;  // the driver's registration key is missing
inline constexpr short kErrNoSensor = -3001;             // no eligible registered sensor
// Enciphered output without usable key and IV texts: refused at the start, or fired in
// OnImageError when a record cannot be enciphered.
inline constexpr short kErrNoCipherTexts = -3002;
inline constexpr short kErrRecordMissing = -4000;  // no record, or finger data that does not parse

// What OnImageError carries once another opening took the client's sensor.
inline constexpr short kSensorTakenOver = -2015;

}  // namespace fp::api

// Result codes of the capture core's text and binary formats.
#pragma once

#include <string_view>

namespace fp {

// CParseAgentInfo::Parse; the core hands them to the page unchanged.
inline constexpr int kAgentInfoParsed = 0;
inline constexpr int kAgentInfoEmpty = -401;
inline constexpr int kAgentInfoOddLength = -402;
inline constexpr int kAgentInfoNoMemory = -403;
inline constexpr int kAgentInfoNoText = -404;
inline constexpr int kAgentInfoNoLineEnd = -405;

// CParseFingerData::Parse.
inline constexpr int kFingerDataParsed = 0;
inline constexpr int kFingerDataTooShort = 1;
inline constexpr int kFingerDataTooManyEntries = 2;

// The reading side of the client pack (CVersion_steady).
inline constexpr int kClientPackValid = 0;
inline constexpr int kClientPackItemCount = 11;
inline constexpr int kClientPackTooManyFingers = 12;
inline constexpr int kClientPackNotTerminated = 13;
inline constexpr int kClientPackNotDigits = 14;
inline constexpr int kClientPackNoUserName = 15;
inline constexpr int kClientPackBadType = 16;
inline constexpr int kClientPackBadPosition = 17;
inline constexpr int kClientPackBadLength = 18;

// The user id of the packages (UserIdShiftsItems, CheckShownUserId).
inline constexpr int kUserIdAccepted = 0;
inline constexpr int kUserIdBadCharacter = -328;
inline constexpr int kUserIdTooLong = -329;

// ConvertIdCardTemplate.
inline constexpr int kIdCardConverted = 0;
inline constexpr int kIdCardBadMark = -1;
inline constexpr int kIdCardBadVersion = -2;
inline constexpr int kIdCardNoMinutiae = -3;

// ConvertIdCardText answers these texts in place of a block.
inline constexpr std::string_view kIdCardDecodeFailedText = "-410";
inline constexpr std::string_view kIdCardConvertFailedText = "-440";

}  // namespace fp

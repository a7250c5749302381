#include "api_server/driver_classes.h"

namespace fp::api {
namespace {

// The driver classes with a resolution of their own.
constexpr Guid k700DpiDriver = {
    0xA82317DD, 0x7B4E, 0x43D0, {0x88, 0x0C, 0xF2, 0x48, 0x10, 0xBD, 0x0B, 0x8A}};
constexpr Guid k508DpiDriver = {
    0x1111437A, 0x1823, 0x49DE, {0xAF, 0x6A, 0xFC, 0x92, 0x06, 0xEB, 0x7E, 0xF6}};
constexpr Guid k381DpiDriver = {
    0xCD75D42E, 0xF6C4, 0x486D, {0x99, 0x5B, 0x13, 0x5C, 0x73, 0x0E, 0xCF, 0x38}};
constexpr Guid k363DpiDriver = {
    0xF88A9661, 0x2BED, 0x455D, {0x9D, 0x2F, 0x2A, 0x7F, 0x59, 0xFD, 0xA0, 0xC8}};

}  // namespace

int SensorDpiByClsid(const Guid& driver) {
  if (driver == k700DpiDriver) return 700;
  if (driver == k508DpiDriver) return 508;
  if (driver == k381DpiDriver) return 381;
  if (driver == k363DpiDriver) return 363;
  return 500;
}

bool KeepsNoAidPrefixSwitch(const Guid& driver) { return driver == k700DpiDriver; }

}  // namespace fp::api

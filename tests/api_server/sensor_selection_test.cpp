/*
 * Checks how sensor entries are made from registration values, multiplied for alternative device
 * ids and narrowed to one chosen entry. The first three tests call free functions with hand-made
 * input, and where plugged devices must be counted a lambda answers in their place. The last test
 * drives SensorSelection objects through fake scans, and its steps build on each other: what
 * Select returns depends on the filter that the calls before it left behind. Table rows carry a
 * `what` text that names the failing row.
 */
#include "api_server/sensor_selection.h"

#include "api_server/result_codes.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

namespace fp::api {
namespace {

// The number goes into both the first field and the last byte, so Driver(1) and Driver(2) differ
// while two calls with the same number compare equal.
Guid Driver(std::uint8_t n) { return Guid{0x11110000u + n, 1, 2, {3, 4, 5, 6, 7, 8, 9, n}}; }

// The id also marks the entry in results: id 2 gives device code 32 and product "S2", which the
// expectations below look for.
SensorListEntry Entry(std::uint8_t id, std::uint32_t devType, std::uint32_t priority, int present,
                      bool hasClass = true) {
  SensorListEntry entry;
  entry.driver = Driver(id);
  entry.devType = devType;
  entry.bootPriority = priority;
  entry.presentCount = present;
  entry.hasInterfaceClass = hasClass;
  entry.deviceCode = 30 + id;
  entry.product = L"S" + std::to_wstring(id);
  return entry;
}

TEST(SensorSelectionTest, ChoosesByEligibilityTypeAndPriority) {
  // `chosen` is an index into `list`, nullopt when no entry qualifies. It is checked apart from
  // `listed` because the two follow different rules: a type 100 entry is chosen but not listed,
  // and an entry of priority 10001 is listed but not chosen.
  struct Case {
    const char* what;
    std::vector<SensorListEntry> list;
    std::optional<std::size_t> chosen;
    std::wstring listed;
  } cases[] = {
      {"lower priority wins", {Entry(1, 0, 5, 1), Entry(2, 0, 3, 1)}, 1, L"S1\r\nS2"},
      {"equal priorities: the first", {Entry(1, 0, 3, 1), Entry(2, 0, 3, 1)}, 0, L"S1\r\nS2"},
      {"type 100 at any priority", {Entry(1, 100, 9, 1), Entry(2, 0, 1, 1)}, 0, L"S2"},
      {"unplugged is not eligible", {Entry(1, 0, 1, 0), Entry(2, 0, 4, 2)}, 1, L"S2"},
      {"type 200 needs no device", {Entry(1, 200, 2, 0)}, 0, L"S1"},
      {"type 200 needs an interface class", {Entry(1, 200, 2, 0, false)}, std::nullopt, L""},
      {"other types never", {Entry(1, 7, 1, 1)}, std::nullopt, L""},
      {"priorities above 10000", {Entry(1, 0, 10001, 1)}, std::nullopt, L"S1"},
      {"exactly 10000", {Entry(1, 0, 10001, 1), Entry(2, 0, 10000, 1)}, 1, L"S1\r\nS2"},
      {"empty", {}, std::nullopt, L""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseSensor(c.list), c.chosen) << c.what;
    EXPECT_EQ(DeviceListText(c.list), c.listed) << c.what;
  }
}

TEST(SensorSelectionTest, ReadsRegistrationsThroughOneBuffer) {
  RegistrationValues values;
  // A missing number takes the value read before it: the gap in second place becomes 256, seen
  // below as imgHeight, and the gap in fifth place becomes 0x22BC, seen as imageProcessing.
  values.numbers = {256, std::nullopt, 0x2009, 0x22BC, std::nullopt, 3, 2};
  values.deviceCode = 6;
  values.interfaceClass = Driver(9);
  // Eleven characters, which must leave the product empty; the five of "Short" further down come
  // through whole.
  values.product = L"LongerThan9";
  int calls = 0;
  // The counter takes pid before vid. Both have the same type, so a swap would still compile; the
  // two different numbers expose it.
  const SensorListEntry entry = EntryFromRegistration(
      Driver(1), values, [&](const Guid& g, std::uint32_t pid, std::uint32_t vid) {
        ++calls;
        EXPECT_EQ(g, Driver(9));
        EXPECT_EQ(pid, 0x2009u);
        EXPECT_EQ(vid, 0x22BCu);
        return 1;
      });
  EXPECT_EQ(entry.imgHeight, 256u);  // missing: the width read before it
  EXPECT_EQ(entry.imageProcessing, 0x22BCu);
  EXPECT_EQ(entry.devType, 0u);
  EXPECT_EQ(entry.presentCount, 1);
  EXPECT_TRUE(entry.product.empty());
  EXPECT_EQ(calls, 1);
  // Without an interface class there is nothing to count, so the null counter passed below must
  // not be called.
  values.interfaceClass.reset();
  values.deviceCode.reset();
  values.devType = 200;
  values.product = L"Short";
  const SensorListEntry second = EntryFromRegistration(Driver(1), values, nullptr);
  EXPECT_FALSE(second.hasInterfaceClass);
  EXPECT_EQ(second.deviceCode, 200u);  // missing: repeats DevType, read just before it
  EXPECT_EQ(second.product, L"Short");
}

TEST(SensorSelectionTest, AlternativeIdsAddOneCopyWhenFoundPlugged) {
  using Key = std::tuple<std::uint32_t, std::uint32_t>;
  // `entries` is 1 when the original stays alone and 2 when a copy follows it; `copyPid` is
  // compared just in the second case. For code 6 a try succeeds with exactly one interface found,
  // and two found end the search although the second pid has one. For code 13 the first pair also
  // succeeds with three.
  struct Case {
    const char* what;
    std::uint32_t deviceCode;
    std::map<Key, int> plugged;  // (vid, pid) -> interfaces found
    std::size_t entries;
    std::uint32_t copyPid;
  } cases[] = {
      {"code 6, first try", 6, {{{0x22BC, 0x2009}, 1}}, 2, 0x2009},
      {"code 6, two found: no copy, no second try",
       6,
       {{{0x22BC, 0x2009}, 2}, {{0x22BC, 0x2014}, 1}},
       1,
       0},
      {"code 6, second try", 6, {{{0x22BC, 0x2014}, 1}}, 2, 0x2014},
      {"code 13, any of the first", 13, {{{0x0453, 0x9006}, 3}}, 2, 0x9006},
      {"code 13, exactly one of the second", 13, {{{0x01F3, 0x610B}, 1}}, 2, 0x610B},
      {"code 26", 26, {{{0x04D9, 0xA06F}, 1}}, 2, 0xA06F},
      {"code 7 has none", 7, {{{0x22BC, 0x2009}, 1}}, 1, 0},
  };
  for (const Case& c : cases) {
    // The original is unplugged and must stay so at index 0; the count found goes to the copy.
    SensorListEntry entry = Entry(1, 0, 1, 0);
    entry.deviceCode = c.deviceCode;
    std::vector<SensorListEntry> list;
    AppendWithAlternatives(
        entry,
        [&](const Guid&, std::uint32_t pid, std::uint32_t vid) {
          // The map is keyed by vid first, the reverse of the callback's parameters.
          const auto it = c.plugged.find({vid, pid});
          return it == c.plugged.end() ? 0 : it->second;
        },
        list);
    // An assertion, because the lines below index the list; a wrong size ends the whole test here.
    ASSERT_EQ(list.size(), c.entries) << c.what;
    EXPECT_EQ(list[0].presentCount, 0) << c.what;
    if (c.entries == 2) {
      EXPECT_EQ(list[1].devicePid, c.copyPid) << c.what;
      EXPECT_GE(list[1].presentCount, 1) << c.what;
    }
  }
}

TEST(SensorSelectionTest, SelectionUsesTheFilterWhileItHoldsEntries) {
  int scans = 0;
  // S1 has code 6 and priority 5, S2 has code 32 and priority 1. An unfiltered choice therefore
  // falls on S2, and a result of S1 proves that the filter was used.
  SensorSelection selection([&]() -> std::optional<std::vector<SensorListEntry>> {
    ++scans;
    SensorListEntry six = Entry(1, 0, 5, 1);
    six.deviceCode = 6;
    six.verticalFlip = 1;
    return std::vector<SensorListEntry>{six, Entry(2, 0, 1, 1)};
  });
  std::wstring product;
  EXPECT_EQ(selection.Select(product), kOk);
  EXPECT_EQ(product, L"S2");
  EXPECT_EQ(selection.DeviceCode(), 32);
  selection.AddToFilter(6);
  // Adding the same code again is not merged: the device list then shows S1 twice.
  selection.AddToFilter(6);
  EXPECT_EQ(selection.DeviceList(), L"S1\r\nS1");
  // Counted after the filter was filled and listed, so that this checks Select alone: with entries
  // in the filter it must choose without another scan.
  const int scansBefore = scans;
  EXPECT_EQ(selection.Select(product), kOk);
  EXPECT_EQ(scans, scansBefore);
  EXPECT_EQ(product, L"S1");
  EXPECT_EQ(selection.DeviceCode(), 6);
  EXPECT_TRUE(selection.SensorFlip());
  EXPECT_TRUE(selection.DeviceSelected() && selection.BootSensorSet());
  selection.ClearFilter();
  // No scanned entry has code 99, so the filter stays empty and Select falls back to the scan,
  // where S2 wins.
  selection.AddToFilter(99);
  EXPECT_EQ(selection.Select(product), kOk);
  EXPECT_EQ(product, L"S2");

  // The scan yields no list at all, which is a different answer from an empty list.
  SensorSelection none([] { return std::optional<std::vector<SensorListEntry>>(); });
  EXPECT_EQ(none.Select(product), kErrNoSensor);
  EXPECT_FALSE(none.DeviceSelected() || none.BootSensorSet());
  // Setting a boot device gives the object a device code, but no sensor counts as selected through
  // it.
  none.SetBootDevice(7, std::nullopt);
  EXPECT_EQ(none.DeviceCode(), 7);
  EXPECT_FALSE(none.DeviceSelected());
}

}  // namespace
}  // namespace fp::api

// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "DeviceList.h"
#include "SimulatedWaveOut.h"

namespace quor::audio {
namespace {

// With no output device at all the list still offers the default entry, and it stays shown: hidden
// is false here.
TEST(DeviceList, NoDeviceShowsOnlyTheDefaultItem) {
  SimulatedWaveOut device(std::vector<std::string>{});
  const OutputDeviceList list = outputDeviceList(device);
  EXPECT_EQ(list.items, std::vector<std::string>{"System default output"});
  EXPECT_FALSE(list.hidden);
}

// A single device is listed after the default entry, yet the list is hidden; only this count of
// one sets hidden in these cases.
TEST(DeviceList, ExactlyOneDeviceHidesTheList) {
  SimulatedWaveOut device({"Speakers"});
  const OutputDeviceList list = outputDeviceList(device);
  EXPECT_EQ(list.items, (std::vector<std::string>{"System default output", "Speakers"}));
  EXPECT_TRUE(list.hidden);
}

// The first name is cut to its first 31 characters ("a" is the 31st), and the two equal names are
// kept as two separate items.
TEST(DeviceList, TwoDevicesWithOneNameGiveTwoItemsCutTo31Characters) {
  SimulatedWaveOut device({"A rather long product name of a sound card", "Same", "Same"});
  const OutputDeviceList list = outputDeviceList(device);
  ASSERT_EQ(list.items.size(), 4u);
  EXPECT_EQ(list.items[1], "A rather long product name of a");
  EXPECT_EQ(list.items[2], list.items[3]);
  EXPECT_FALSE(list.hidden);
}

// Item 0 and any negative item pick the default output; any other item n picks device n-1, so item
// 2 picks device 1.
TEST(DeviceList, ItemsMapToDeviceNumbers) {
  EXPECT_EQ(deviceNumberForItem(0), kDefaultOutput);
  EXPECT_EQ(deviceNumberForItem(-1), kDefaultOutput);
  EXPECT_EQ(deviceNumberForItem(2), 1u);
}

}  // namespace
}  // namespace quor::audio

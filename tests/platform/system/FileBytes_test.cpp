#include "platform/system/FileBytes.h"

#include <gtest/gtest.h>

#include "support/HostileFiles.h"

namespace lapline {
namespace {

TEST(FileBytesTest, ARegularFileIsReadWholeUpToItsLimit) {
  test::TempFolder dir;
  const std::string f = dir.at("ten.bin");
  test::writeText(f, std::string("0123456789"));
  std::string why;
  EXPECT_EQ(FileBytes::read(f, 10, &why), "0123456789");
  EXPECT_EQ(FileBytes::read(f, 9, &why), std::nullopt);
  EXPECT_EQ(why, "larger than 9 bytes");
  EXPECT_EQ(FileBytes::checkRegular(f, 10), "");
  EXPECT_EQ(FileBytes::checkRegular(f, 9), "larger than 9 bytes");
  test::writeText(f, "");
  EXPECT_EQ(FileBytes::read(f, 10), "");
  // Past one piece of reading, byte for byte.
  std::string big(3'000'001, 'x');
  for (size_t i = 0; i < big.size(); i += 997) big[i] = char(i);
  test::writeText(f, big);
  EXPECT_EQ(FileBytes::read(f, big.size()), big);
}

// Each is refused at once with its kind named: nothing waits on a pipe, nothing reads a device
// without end, nothing allocates a sparse file's size.
TEST(FileBytesTest, AnythingButASmallRegularFileIsRefusedByKind) {
  test::TempFolder dir;
  const std::vector<std::pair<const char*, const char*>> want = {
      {"a folder", "a folder, not a file"},
      {"a named pipe", "a named pipe, not a regular file"},
      {"a link to /dev/zero", "a device, not a regular file"},
      {"a sparse 40 GB file", "larger than 1048576 bytes"},
  };
  const auto kinds = test::hostileFiles();
  ASSERT_EQ(kinds.size(), want.size());
  for (size_t i = 0; i < kinds.size(); ++i) {
    const std::string f = dir.at("file");
    kinds[i].make(f);
    std::string why;
    EXPECT_EQ(FileBytes::read(f, 1u << 20, &why), std::nullopt) << kinds[i].what;
    EXPECT_EQ(why, want[i].second) << kinds[i].what;
    EXPECT_EQ(FileBytes::checkRegular(f, 1u << 20), want[i].second) << kinds[i].what;
  }
  std::string why;
  EXPECT_EQ(FileBytes::read(dir.at("missing"), 10, &why), std::nullopt);
  EXPECT_EQ(why, "no such file");
}

}  // namespace
}  // namespace lapline

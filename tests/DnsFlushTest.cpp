// The DNS flush: ipconfig by its full path, hidden, and the pause after it.
#include <gtest/gtest.h>

#include "FakeWindows.h"
#include "maintenance/DnsFlush.h"

namespace quarnel {
namespace {

// Checks the DNS flush on a fresh fake platform for each case: one command started, one pause of
// 500 and nothing printed.
TEST(FlushDnsCache, StartsIpconfigFromTheSystemDirectoryThenPauses) {
  struct Case {
    std::u16string system_directory, command_line;
  };
  // The program path is quoted only when it holds a space, as in D:\My Windows, and /flushdns
  // stays outside the quotes.
  const Case cases[] = {
      {u"C:\\Windows\\System32", u"C:\\Windows\\System32\\ipconfig.exe /flushdns"},
      {u"D:\\My Windows\\System32", u"\"D:\\My Windows\\System32\\ipconfig.exe\" /flushdns"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.system_directory.begin(), c.system_directory.end()));
    test::FakeWindows windows;
    FakePlatform& fake = windows.fake;
    fake.system_directory = c.system_directory;
    FlushDnsCache();
    EXPECT_EQ(std::vector<std::u16string>{c.command_line}, fake.started_commands);
    EXPECT_EQ(std::vector<uint32_t>{500}, fake.sleeps);
    EXPECT_EQ("", fake.output);
  }
}

}  // namespace
}  // namespace quarnel

// /q, /l and /check through a whole run, on what only the fake shows: the code pages their lines
// follow, and that they take no lock and change no attribute. Their lines, JSON and exit codes
// are the end-to-end cases' (tests/end-to-end/Questions.cases).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "FakeWindows.h"
#include "cli/Run.h"
#include "text/Utf.h"

namespace quarnel {
namespace {

using test::FakeWindows;
using Json = nlohmann::json;

// Lines 1 to 9: a comment, a name with an alias, IPv6, an address that the resolver refuses,
// the name again in other letter case, ten names, a blank line, an address alone, a last line
// without a line break.
constexpr char kHosts[] =
    "# test\r\n"
    "127.0.0.1 localhost loop # local\r\n"
    "::1 localhost\r\n"
    "999.1.1.1 app.example\r\n"
    "10.0.0.1 App.Example www.app.example\t#web\r\n"
    "10.0.0.2 a b c d e f g h i app.example\r\n"
    "\r\n"
    "10.0.0.3\r\n"
    "10.0.0.4 app.example";

class QuestionsTest : public ::testing::Test {
 protected:
  QuestionsTest() { windows_.SetHosts(kHosts); }

  int RunWith(const std::u16string& arguments) {
    windows_.fake.output.clear();
    windows_.fake.command_line = u"quarnel.exe " + arguments;
    return quarnel::Run();
  }
  // The output of a JSON answer, parsed; it must be one document on one line, ended by CR LF.
  Json JsonOutput() {
    const std::string& output = windows_.fake.output;
    EXPECT_TRUE(output.ends_with("\r\n"));
    EXPECT_EQ(output.find('\n'), output.size() - 1);
    return Json::parse(output);
  }

  FakeWindows windows_;
};

// Lines follow the code page; JSON is UTF-8 whatever it is, on a console and redirected alike.
TEST_F(QuestionsTest, JsonIsUtf8WhateverTheCodePageAndLinesFollowIt) {
  windows_.SetHosts(
      "\xEF\xBB\xBF"
      "10.0.0.1 caf\xC3\xA9.example # \xE4\xB8\xAD\r\n");
  windows_.fake.ansi_code_page = FakePlatform::kCodePageAscii;
  windows_.fake.console_code_page = FakePlatform::kCodePageAscii;
  for (const OutputKind kind : {OutputKind::kFileOrPipe, OutputKind::kConsole}) {
    SCOPED_TRACE(kind == OutputKind::kConsole ? "console" : "file or pipe");
    windows_.fake.output_kind = kind;
    EXPECT_EQ(kExitSuccess, RunWith(u"/q caf\u00E9.example"));
    EXPECT_EQ("10.0.0.1 caf?.example # ?\r\n", windows_.fake.output);
    EXPECT_EQ(kExitSuccess, RunWith(u"/l *.example"));
    EXPECT_EQ("10.0.0.1\tcaf?.example\r\n", windows_.fake.output);
    EXPECT_EQ(kExitSuccess, RunWith(u"/q caf\u00E9.example /json"));
    const Json output = JsonOutput();
    EXPECT_EQ("caf\xC3\xA9.example", output["host"]);
    EXPECT_EQ("caf\xC3\xA9.example", output["entries"][0]["names"][0]);
    EXPECT_EQ("\xE4\xB8\xAD", output["entries"][0]["comment"]);
    EXPECT_EQ(kExitNo, RunWith(u"/check /json"));
    EXPECT_EQ("non-ascii-name", JsonOutput()["findings"][0]["kind"]);
  }
}

// They take no lock, so a run that holds it never holds them up, and they change nothing.
TEST_F(QuestionsTest, TakeNoLockAndWriteNothing) {
  const uint32_t attributes = kAttributeReadOnly | kAttributeHidden | kAttributeArchive;
  windows_.SetHosts(kHosts, attributes);
  windows_.fake.edit_lock_error = kErrorSharingViolation;
  for (const char16_t* arguments : {u"/q app.example", u"/q app.example /json", u"/l", u"/l x*",
                                    u"/l /json", u"/l x* /json", u"/check", u"/check /json"}) {
    SCOPED_TRACE(ToUtf8(arguments));
    const int exit_code = RunWith(arguments);
    EXPECT_TRUE(exit_code == kExitSuccess || exit_code == kExitNo) << windows_.fake.output;
  }
  EXPECT_EQ(0u, windows_.fake.edit_lock_wait);
  EXPECT_EQ(kHosts, windows_.Hosts());
  EXPECT_EQ(attributes, windows_.fake.FindFile(test::kFakeHostsPath)->attributes);
  EXPECT_EQ(1u, windows_.fake.files.size());
  EXPECT_TRUE(windows_.fake.attribute_changes.empty());
}

}  // namespace
}  // namespace quarnel

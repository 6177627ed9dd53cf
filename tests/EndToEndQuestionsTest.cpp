// End-to-end: /q, /l and /check on a sandbox HOSTS file, as a script would ask them. The Wine
// end-to-end script asks quarnel.exe the same questions of the same file and expects the same
// bytes (case_Questions).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProgramRunner.h"

namespace quarnel::test {
namespace {

constexpr char kHosts[] =
    "# questions\r\n"
    "127.0.0.1 localhost loopback # local\r\n"
    "::1 localhost\r\n"
    "999.1.1.1 app.example\r\n"
    "10.0.0.1 App.Example www.app.example\r\n"
    "10.0.0.2 a b c d e f g h i j\r\n"
    "10.0.0.3 app.example\r\n";

// The HOSTS path as the program names it, written as a JSON string.
std::string JsonPath(const Sandbox& sandbox) { return "\"" + sandbox.HostsFile().string() + "\""; }

TEST(EndToEndQuestions, AnswerAsLinesWithTheirExitCodes) {
  struct Case {
    std::vector<std::string> arguments;
    int exit_code;
    std::string output;
  };
  const Case cases[] = {
      {{"/q", "localhost"}, 0, "127.0.0.1 localhost loopback # local\r\n::1 localhost\r\n"},
      {{"/Q", "APP.EXAMPLE"},
       0,
       "10.0.0.1 App.Example www.app.example\r\n10.0.0.3 app.example\r\n"},
      {{"/q", "www.app.example"}, 0, "10.0.0.1 App.Example www.app.example\r\n"},
      {{"/q", "j"}, 3, ""},
      {{"/q", "local"}, 3, ""},
      {{"/l"},
       0,
       "127.0.0.1\tlocalhost\r\n127.0.0.1\tloopback\r\n::1\tlocalhost\r\n10.0.0.1\tApp.Example\r\n"
       "10.0.0.1\twww.app.example\r\n10.0.0.2\ta\r\n10.0.0.2\tb\r\n10.0.0.2\tc\r\n10.0.0.2\td\r\n"
       "10.0.0.2\te\r\n10.0.0.2\tf\r\n10.0.0.2\tg\r\n10.0.0.2\th\r\n10.0.0.2\ti\r\n"
       "10.0.0.3\tapp.example\r\n"},
      {{"/l", "*.EXAMPLE"},
       0,
       "10.0.0.1\tApp.Example\r\n10.0.0.1\twww.app.example\r\n10.0.0.3\tapp.example\r\n"},
      {{"/l", "loop?ack"}, 0, "127.0.0.1\tloopback\r\n"},
      {{"/l", "*.test"}, 3, ""},
      {{"/check"},
       3,
       "line 4: 999.1.1.1 is no valid IPv4 or IPv6 address: the resolver ignores this line\r\n"
       "line 6: 10 host names: Windows reads the first 9 and ignores j\r\n"
       "line 7: app.example: Windows uses line 5 (10.0.0.1) and never reaches this one "
       "(10.0.0.3)\r\n"
       "3 findings in 7 lines\r\n"},
      {{"/q", "a", "b"}, 2, "Invalid command line. Run quarnel /? for usage.\r\n"},
      {{"/check", "/jsonx"}, 2, "Invalid command line. Run quarnel /? for usage.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0] + " " + (c.arguments.size() > 1 ? c.arguments[1] : ""));
    Sandbox sandbox;
    sandbox.Write(sandbox.HostsFile(), kHosts);
    const ProgramResult result = sandbox.Run(c.arguments);
    EXPECT_EQ(c.exit_code, result.exit_code);
    EXPECT_EQ(c.output, result.output);
    EXPECT_EQ("", result.error_output);
    // The questions must leave the file alone, whatever the exit code.
    EXPECT_EQ(kHosts, sandbox.Read(sandbox.HostsFile()));
    // No edit lock was taken: its file beside the HOSTS file was never made.
    EXPECT_EQ("<missing>", sandbox.Read(sandbox.HostsFile().string() + ".quarnel-lock"));
  }
}

// An entry carries its line number and all its names, even when only one of them was asked for. A
// missing comment or mask is null, not an empty string.
TEST(EndToEndQuestions, AnswerAsOneJsonDocument) {
  Sandbox sandbox;
  sandbox.Write(sandbox.HostsFile(), kHosts);
  const std::string path = JsonPath(sandbox);
  ProgramResult result = sandbox.Run({"/q", "app.example", "/JSON"});
  EXPECT_EQ(0, result.exit_code);
  EXPECT_EQ("{\"path\":" + path +
                ",\"host\":\"app.example\",\"entries\":["
                "{\"line\":5,\"address\":\"10.0.0.1\",\"names\":[\"App.Example\","
                "\"www.app.example\"],\"comment\":null},"
                "{\"line\":7,\"address\":\"10.0.0.3\",\"names\":[\"app.example\"],"
                "\"comment\":null}]}\r\n",
            result.output);

  // The comment comes without its # and the space after it: # local becomes local.
  result = sandbox.Run({"/l", "/json"});
  EXPECT_EQ(0, result.exit_code);
  EXPECT_TRUE(result.output.starts_with(
      "{\"path\":" + path +
      ",\"mask\":null,\"entries\":[{\"line\":2,\"address\":\"127.0.0.1\",\"names\":"
      "[\"localhost\",\"loopback\"],\"comment\":\"local\"},"))
      << result.output;

  // No match still gives a complete document with an empty list, so a script can parse the output
  // at exit code 3 too.
  result = sandbox.Run({"/l", "*.test", "/json"});
  EXPECT_EQ(3, result.exit_code);
  EXPECT_EQ("{\"path\":" + path + ",\"mask\":\"*.test\",\"entries\":[]}\r\n", result.output);

  // The findings carry the same words as the plain answer, with the line number and the kind as
  // fields of their own.
  result = sandbox.Run({"/check", "/json"});
  EXPECT_EQ(3, result.exit_code);
  EXPECT_EQ("{\"path\":" + path +
                ",\"findings\":["
                "{\"line\":4,\"kind\":\"invalid-address\",\"words\":\"999.1.1.1 is no valid IPv4 "
                "or IPv6 address: the resolver ignores this line\"},"
                "{\"line\":6,\"kind\":\"too-many-names\",\"words\":\"10 host names: Windows "
                "reads the first 9 and ignores j\"},"
                "{\"line\":7,\"kind\":\"duplicate\",\"words\":\"app.example: Windows uses line 5 "
                "(10.0.0.1) and never reaches this one (10.0.0.3)\"}],\"lines\":7}\r\n",
            result.output);
}

// Text from the file, and control characters in it, reach the JSON escaped and as UTF-8.
TEST(EndToEndQuestions, JsonEscapesWhatTheFileHolds) {
  Sandbox sandbox;
  // The mark stands in a literal of its own, because a C++ hex escape takes every hex digit that
  // follows and would swallow the 10 of the address. The program skips the mark, so the address is
  // read as 10.0.0.1.
  sandbox.Write(sandbox.HostsFile(),
                "\xEF\xBB\xBF"
                "10.0.0.1 caf\xC3\xA9 \"q\\\" # say \"hi\"\x01\r\n");
  const ProgramResult result = sandbox.Run({"/l", "/json"});
  EXPECT_EQ(0, result.exit_code);
  EXPECT_EQ("{\"path\":" + JsonPath(sandbox) +
                ",\"mask\":null,\"entries\":[{\"line\":1,\"address\":\"10.0.0.1\",\"names\":"
                "[\"caf\xC3\xA9\",\"\\\"q\\\\\\\"\"],\"comment\":\"say \\\"hi\\\"\\u0001\"}]}\r\n",
            result.output);
}

TEST(EndToEndQuestions, MissingHostsFileIsAnError) {
  Sandbox sandbox;
  for (const char* question : {"/q", "/l", "/check"}) {
    SCOPED_TRACE(question);
    // /q needs an operand; without the x it would end with exit code 2 before looking for the
    // file.
    const ProgramResult result =
        std::string(question) == "/q" ? sandbox.Run({question, "x"}) : sandbox.Run({question});
    EXPECT_EQ(1, result.exit_code);
    // The error is the whole output, as the questions print no progress line before it.
    EXPECT_EQ("EFOpenError: Cannot open file \"" + sandbox.HostsFile().string() +
                  "\". The system cannot find the file specified\r\n",
              result.output);
  }
  EXPECT_EQ("<missing>", sandbox.Read(sandbox.HostsFile()));
}

// A long answer to a file or a pipe arrives whole.
TEST(EndToEndQuestions, ListsAMillionBytesWhole) {
  // 50000 lines of up to 27 bytes make well over a million. The input has a space and LF where the
  // answer has a tab and CR LF, so both strings are built side by side.
  std::string hosts, expected;
  for (int line = 0; line < 50000; ++line) {
    hosts += "0.0.0.0 name" + std::to_string(line) + ".example\n";
    expected += "0.0.0.0\tname" + std::to_string(line) + ".example\r\n";
  }
  Sandbox sandbox;
  sandbox.Write(sandbox.HostsFile(), hosts);
  const ProgramResult result = sandbox.Run({"/l"});
  EXPECT_EQ(0, result.exit_code);
  EXPECT_EQ(expected, result.output);
}

}  // namespace
}  // namespace quarnel::test

// End-to-end: command lines that match no command exit with 2 and touch no file.
#include <gtest/gtest.h>

#include "ProgramRunner.h"
#include "SandboxAttributes.h"

namespace quarnel::test {
namespace {

// Runs each bad command line twice, once without a HOSTS file and once with a read-only one, and
// expects the same one-line answer and exit code 2 both times. Since a missing HOSTS file would
// give exit code 1, the 2 shows that the arguments are judged before any file is opened. The
// second run compares content and attributes, which covers commands that would edit either.
TEST(EndToEndInvalidCommandLine, TouchesNothingAndExitsWithTwo) {
  struct Case {
    const char* why;
    std::vector<std::string> arguments;
  };
  const Case cases[] = {
      {"/a with one operand", {"/a", "1.2.3.4"}},
      {"/a with three operands", {"/a", "1.2.3.4", "x", "y"}},
      {"/a with three dotted groups", {"/a", "1.2.3", "x"}},
      {"/a with a zone index", {"/a", "fe80::1%4", "x"}},
      {"/a with five dotted groups", {"/a", "1.2.3.4.5", "x"}},
      {"/a with CR LF and a second entry in the host",
       {"/a", "0.0.0.0", "x.example\r\n6.6.6.6 bank.example"}},
      {"/a with LF after the host", {"/a", "0.0.0.0", "x.example\n"}},
      {"/a with LF after the address", {"/a", "0.0.0.0\n", "x.example"}},
      {"/a with a line separator after the address", {"/a", "0.0.0.0\xE2\x80\xA8", "x.example"}},
      {"unknown word", {"/x"}},
      {"/r without operand", {"/r"}},
      {"/r with CR after the host", {"/r", "localhost\r"}},
      {"no command word", {"a", "b"}},
      {"/am without operand", {"/am"}},
      {"/am with two operands", {"/am", "a", "b"}},
      {"/rm without operand", {"/rm"}},
      {"/rm with two operands", {"/rm", "a", "b"}},
      {"/rip with one operand", {"/rip", "1.1.1.1"}},
      {"/rip to three dotted groups", {"/rip", "1.1.1.1", "1.2.3"}},
      {"/rip from three dotted groups", {"/rip", "1.2.3", "1.1.1.1"}},
      {"/rip with three operands", {"/rip", "::1", "::1", "::1"}},
      {"/rip with LF after the new address", {"/rip", "127.0.0.1", "9.9.9.9\n"}},
      {"/rip with VT after the new address", {"/rip", "127.0.0.1", "9.9.9.9\x0B"}},
      {"/rip with CR LF after the old address", {"/rip", "127.0.0.1\r\n", "9.9.9.9"}},
      {"/rip with NEL after the new address", {"/rip", "::1", "::2\xC2\x85"}},
      {"/b without operand", {"/b"}},
      {"/b with two operands", {"/b", "x", "y"}},
      {"/res with two operands", {"/res", "x", "y"}},
      {"/attr without operand", {"/attr"}},
      {"/attr with two operands", {"/attr", "r", "a"}},
      {"/fdns with an operand", {"/fdns", "x"}},
      {"help word with more arguments", {"/?", "/b"}},
  };
  // Mixed line breaks and entries that every command above would act on: any write shows.
  const std::string hosts = "127.0.0.1 localhost\r\n::1 localhost\n1.1.1.1 a\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    {
      SCOPED_TRACE("without a HOSTS file");
      Sandbox sandbox;
      const ProgramResult result = sandbox.Run(c.arguments);
      EXPECT_EQ(2, result.exit_code);
      EXPECT_EQ("Invalid command line. Run quarnel /? for usage.\r\n", result.output);
      // A valid /am creates the default text when there is no HOSTS file, so absence has to be
      // checked as well.
      EXPECT_EQ("<missing>", sandbox.Read(sandbox.HostsFile()));
    }
    {
      SCOPED_TRACE("with a read-only HOSTS file");
      Sandbox sandbox;
      sandbox.Write(sandbox.HostsFile(), hosts);
      SetAttributes(sandbox.HostsFile(), kReadOnly);
      const ProgramResult result = sandbox.Run(c.arguments);
      EXPECT_EQ(2, result.exit_code);
      EXPECT_EQ("Invalid command line. Run quarnel /? for usage.\r\n", result.output);
      EXPECT_EQ(hosts, sandbox.Read(sandbox.HostsFile()));
      // Catches a command that lifts or changes the attributes before it rejects its operands.
      EXPECT_EQ(kReadOnly, Attributes(sandbox.HostsFile()));
    }
  }
}

}  // namespace
}  // namespace quarnel::test

// DefaultHosts.cpp: the default HOSTS text.
#include "hosts/DefaultHosts.h"

#include "files/FileBytes.h"
#include "hosts/HostsPath.h"
#include "platform/Platform.h"

namespace quarnel {
namespace {

// The two commented-out sample entries stand in three columns: the host from column 25, the
// comment from column 49.
constexpr std::string_view kDefaultHostsText =
    "# Copyright (c) 1993-2009 Microsoft Corp.\r\n"
    "#\r\n"
    "# This is a sample HOSTS file used by Microsoft TCP/IP for Windows.\r\n"
    "#\r\n"
    "# This file contains the mappings of IP addresses to host names. Each\r\n"
    "# entry should be kept on an individual line. The IP address should\r\n"
    "# be placed in the first column followed by the corresponding host name.\r\n"
    "# The IP address and the host name should be separated by at least one\r\n"
    "# space.\r\n"
    "#\r\n"
    "# Additionally, comments (such as these) may be inserted on individual\r\n"
    "# lines or following the machine name denoted by a '#' symbol.\r\n"
    "#\r\n"
    "# For example:\r\n"
    "#\r\n"
    "#      102.54.94.97     server.example.com      # source server\r\n"
    "#       38.25.63.10     client.example.com      # x client host\r\n"
    "\r\n"
    "# localhost name resolution is handled within DNS itself.\r\n"
    "#\t127.0.0.1       localhost\r\n"
    "#\t::1             localhost\r\n";

}  // namespace

// The view refers to a string literal, so it stays valid for the whole run and callers need not
// copy it.
std::string_view DefaultHostsText() { return kDefaultHostsText; }

void WriteDefaultHosts() {
  const std::string_view text = DefaultHostsText();
  // Expected missing: another program's new file is not put under the default text.
  const FileResult result =
      CurrentPlatform().WriteWholeFile(HostsPath(), text, ProtectedTarget::kRefuse, FileVersion{});
  if (!result.ok() && result.error != kErrorChangedMeanwhile) ThrowWriteError(HostsPath(), result);
}

}  // namespace quarnel

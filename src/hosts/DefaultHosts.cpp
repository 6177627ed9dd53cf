// DefaultHosts.cpp: the default HOSTS text.
#include "hosts/DefaultHosts.h"

#include "hosts/HostsPath.h"

namespace quarnel {
namespace {

// A commented-out sample entry in three columns: the host from column 25, the comment from 49.
std::u16string SampleEntry(std::u16string_view address_column, std::u16string_view host,
                           std::u16string_view comment) {
  std::u16string line(address_column);
  line.append(host);
  line.resize(48, u' ');
  line.append(comment);
  return line;
}

}  // namespace

const Lines& DefaultHostsText() {
  static const Lines lines = {
      u"# Copyright (c) 1993-2009 Microsoft Corp.",
      u"#",
      u"# This is a sample HOSTS file used by Microsoft TCP/IP for Windows.",
      u"#",
      u"# This file contains the mappings of IP addresses to host names. Each",
      u"# entry should be kept on an individual line. The IP address should",
      u"# be placed in the first column followed by the corresponding host name.",
      u"# The IP address and the host name should be separated by at least one",
      u"# space.",
      u"#",
      u"# Additionally, comments (such as these) may be inserted on individual",
      u"# lines or following the machine name denoted by a '#' symbol.",
      u"#",
      u"# For example:",
      u"#",
      SampleEntry(u"#      102.54.94.97     ", u"server.example.com", u"# source server"),
      SampleEntry(u"#       38.25.63.10     ", u"client.example.com", u"# x client host"),
      u"",
      u"# localhost name resolution is handled within DNS itself.",
      u"#\t127.0.0.1       localhost",
      u"#\t::1             localhost",
  };
  return lines;
}

void WriteDefaultHosts() { WriteTextLines(HostsPath(), DefaultHostsText()); }

}  // namespace quarnel

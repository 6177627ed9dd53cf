// FakeHosts.h: a FakePlatform with a HOSTS file and an entry file, for tests of the HOSTS edits.
#pragma once

#include <functional>
#include <string>

#include "hosts/Errors.h"
#include "hosts/HostsPath.h"
#include "hosts/Utf.h"
#include "platform/FakePlatform.h"

namespace quarnel::testing {

inline const std::u16string kFakeHostsPath = u"C:\\Windows\\System32\\drivers\\etc\\hosts";
inline const std::u16string kFakeEntryFilePath = u"C:\\work\\list.txt";

// Puts a FakePlatform in place, with HostsPath in its Windows folder.
class FakeHosts {
 public:
  FakeHosts() {
    SetHostsPath(kFakeHostsPath);
    platform.AddDirectory(u"C:\\Windows\\System32\\drivers\\etc");
  }
  void SetHosts(std::string bytes, uint32_t attributes = kAttributeArchive) {
    platform.AddFile(kFakeHostsPath, std::move(bytes), attributes);
  }
  void SetEntryFile(std::string bytes) { platform.AddFile(kFakeEntryFilePath, std::move(bytes)); }
  // The bytes of the HOSTS file, or "<missing>".
  std::string Hosts() const {
    const FakePlatform::File* file = platform.FindFile(kFakeHostsPath);
    return file == nullptr ? "<missing>" : file->bytes;
  }

  FakePlatform platform;

 private:
  ScopedPlatform scoped_{platform};
};

// The line that the error report prints for what `operation` raises, or "<no error>".
inline std::string ReportOf(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const Exception& error) {
    return ToUtf8(error.Kind() + u": " + error.Message());
  }
  return "<no error>";
}

}  // namespace quarnel::testing

// FakeWindows.h: a FakePlatform in place, with the HOSTS file and an entry file at fixed paths.
#pragma once

#include <functional>
#include <string>

#include "files/Errors.h"
#include "hosts/HostsPath.h"
#include "platform/FakePlatform.h"
#include "text/Utf.h"

namespace quarnel::test {

inline const std::u16string kFakeHostsPath = u"C:\\Windows\\System32\\drivers\\etc\\hosts";
inline const std::u16string kFakeEntryFilePath = u"C:\\work\\list.txt";

// Every test that touches files gets its own in-memory Windows.
class FakeWindows {
 public:
  FakeWindows() : scoped_(fake) {
    fake.AddDirectory(u"C:\\Windows\\System32\\drivers\\etc");
    fake.environment[u"WINDIR"] = u"C:\\Windows";
    SetHostsPath(kFakeHostsPath);
  }
  // The HOSTS file's bytes, or "<missing>".
  std::string Hosts() const {
    const FakePlatform::File* file = fake.FindFile(kFakeHostsPath);
    return file == nullptr ? "<missing>" : file->bytes;
  }
  void SetHosts(std::string bytes, uint32_t attributes = kAttributeArchive) {
    fake.AddFile(kFakeHostsPath, std::move(bytes), attributes);
  }
  void SetEntryFile(std::string bytes) { fake.AddFile(kFakeEntryFilePath, std::move(bytes)); }

  FakePlatform fake;

 private:
  ScopedPlatform scoped_;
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

}  // namespace quarnel::test

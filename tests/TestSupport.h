// TestSupport.h: a FakePlatform in place, with the HOSTS file at a fixed path.
#pragma once

#include <string>

#include "hosts/HostsPath.h"
#include "platform/FakePlatform.h"

namespace quarnel::testing {

inline const std::u16string kFakeHostsPath = u"C:\\Windows\\System32\\drivers\\etc\\hosts";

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

  FakePlatform fake;

 private:
  ScopedPlatform scoped_;
};

}  // namespace quarnel::testing

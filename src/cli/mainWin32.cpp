// mainWin32.cpp: the entry point of the Windows program.
// wmain rather than main, so that the C runtime makes no ANSI copy of the command line; the
// program reads the command line from the platform in either case.
#include "cli/Run.h"
#include "hosts/Errors.h"
#include "platform/Platform.h"

int wmain() {
  try {
    return quarnel::Run();
  } catch (const std::exception& error) {
    // Only an error report that could not be written ends up here.
    quarnel::SystemPlatform().WriteStandardError(std::string("quarnel: ") + error.what() + "\n");
    return quarnel::kExitError;
  }
}

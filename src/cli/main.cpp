// main.cpp: the entry point.
#include "cli/Run.h"
#include "hosts/Errors.h"
#include "platform/Platform.h"

int main() {
  try {
    return quarnel::Run();
  } catch (const std::exception& error) {
    // Only an error report that could not be written ends up here.
    quarnel::SystemPlatform().WriteStandardError(std::string("quarnel: ") + error.what() + "\n");
    return quarnel::kExitError;
  }
}

// Run.cpp: the run, its single error handler and its exit code.
#include "cli/Run.h"

#include <new>
#include <optional>
#include <string>

#include "cli/CommandLine.h"
#include "cli/CommandLineFault.h"
#include "cli/CommandTable.h"
#include "cli/Console.h"
#include "cli/EditAnswer.h"
#include "cli/ErrorCauses.h"
#include "cli/UsageScreen.h"
#include "hosts/HostsPath.h"
#include "platform/Platform.h"

namespace quarnel {
namespace {

// Writes out the buffered lines of a file or a pipe however the run ends.
struct FlushAtEndOfRun {
  FlushAtEndOfRun() = default;
  FlushAtEndOfRun(const FlushAtEndOfRun&) = delete;
  FlushAtEndOfRun& operator=(const FlushAtEndOfRun&) = delete;
  ~FlushAtEndOfRun() { FlushConsoleOutput(); }
};

int ExitCodeOf(CommandOutcome outcome) {
  switch (outcome) {
    case CommandOutcome::kSuccess:
      return kExitSuccess;
    case CommandOutcome::kAnsweredNo:
    case CommandOutcome::kWouldWrite:
      return kExitNo;
  }
  return kExitError;
}

}  // namespace

int Run() {
  // Declared before the handler, so the error line of a failed run is written out too.
  const FlushAtEndOfRun flush_at_end;
  try {
    SetHostsPathFromEnvironment();
    const Arguments arguments = SplitCommandLine(CurrentPlatform().GetCommandLine());
    if (ArgumentCount(arguments) == 0) {
      ShowUsage();
      return kExitSuccess;
    }
    if (ArgumentCount(arguments) == 1 && IsHelpRequest(ArgumentAt(arguments, 1))) {
      ShowHelp();
      return kExitSuccess;
    }
    const CommandRow* row = FindCommand(arguments);
    if (row == nullptr) {
      WriteLineAtOnce(u"Invalid command line. Run quarnel /? for usage.");
      WriteLineAtOnce(DescribeCommandLineFault(arguments));
      return kExitInvalidCommandLine;
    }
    // A command run for its JSON reports its error as JSON too, where the program that runs it
    // reads.
    const std::optional<std::string> json_command = JsonCommandWord(*row, arguments);
    try {
      return ExitCodeOf(RunCommand(*row, arguments));
    } catch (const Exception& error) {
      if (!json_command) throw;
      WriteErrorJson(*json_command, error);
      return ExitCodeOfError(error);
    } catch (const std::bad_alloc&) {
      if (!json_command) throw;
      WriteErrorJson(*json_command, EOutOfMemory());
      return kExitError;
    }
  } catch (const Exception& error) {
    ReportError(error);
    return ExitCodeOfError(error);
  } catch (const std::bad_alloc&) {
    // The memory of the failed step is free again by now, enough for one line.
    ReportError(EOutOfMemory());
    return kExitError;
  }
}

int Main() {
  try {
    return Run();
  } catch (const std::exception& error) {
    CurrentPlatform().WriteStandardError(std::string("quarnel: ") + error.what() + "\n");
    return kExitError;
  }
}

}  // namespace quarnel

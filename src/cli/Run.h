// Run.h: one run of the program, from the command line to the exit code.
#pragma once

namespace quarnel {

// Exit codes that calling scripts can tell apart.
constexpr int kExitSuccess = 0;
constexpr int kExitError = 1;
constexpr int kExitInvalidCommandLine = 2;
// A question was answered "no": /q, /l or /check found nothing or found findings, or a preview
// (/n) found that its edit would change the HOSTS file.
constexpr int kExitNo = 3;
// The edit could not be made now and may succeed later: another program held the file after the
// retries, another run of quarnel held it for the whole wait, or another program changed it
// between the read and the replace on every try.
constexpr int kExitTryLater = 4;

// Sets HostsPath, splits the command line and runs the usage screen or the matching command.
// Every error is reported as one line (then the line of where it stands and the line of its
// cause, where it has them) and gives
// kExitError, or kExitTryLater for a cause that may pass; an error that cannot even be reported
// escapes.
int Run();

// The whole program: Run, and for an error whose report could not be written, a notice on the
// standard error stream and kExitError. The entry points of both platforms call it.
int Main();

}  // namespace quarnel

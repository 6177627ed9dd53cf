// mainWin32.cpp: the entry point of the Windows program.
// wmain rather than main, so that the C runtime makes no ANSI copy of the command line; the
// program reads the command line from the platform in either case.
#include "cli/Run.h"

int wmain() { return quarnel::Main(); }

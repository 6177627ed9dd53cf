// CommandLineLauncher.cpp: starts a Windows program with a command line given code unit for
// code unit, as no shell can: quotes in the middle of words, tabs, an odd program name.
// The program's path is QUARNEL_LAUNCH_PROGRAM, its whole command line QUARNEL_LAUNCH_COMMAND_LINE;
// the launcher waits for it and ends with its exit code (125 or 126 when it cannot start it).
#include <windows.h>

#include <string>

namespace {

constexpr int kBadSetup = 125;
constexpr int kCannotStart = 126;

// The value of the environment variable `name`, or nothing when it is not set.
bool ReadVariable(const wchar_t* name, std::wstring& value) {
  value.assign(32768, L'\0');
  const DWORD length = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
  if (length == 0 || length >= value.size()) return false;
  value.resize(length);
  return true;
}

}  // namespace

int main() {
  std::wstring program, command_line;
  if (!ReadVariable(L"QUARNEL_LAUNCH_PROGRAM", program) ||
      !ReadVariable(L"QUARNEL_LAUNCH_COMMAND_LINE", command_line)) {
    return kBadSetup;
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command line, so it gets the string's own buffer.
  if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                      nullptr, &startup, &process)) {
    return kCannotStart;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exit_code = kBadSetup;
  GetExitCodeProcess(process.hProcess, &exit_code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(exit_code);
}

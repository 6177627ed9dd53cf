// FileHolder.cpp: holds a file open as another program would, for the end-to-end cases of a
// file that quarnel cannot read or replace. Usage: FileHolder.exe <path> none|read
// `none` shares the file with nobody, so a read fails; `read` shares it for reading alone, so a
// read passes and a replace fails. Prints "held" once the file is open, then keeps it open until
// its standard input ends or two minutes have passed; exits with 1 when it cannot open the file.
#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace {

constexpr DWORD kLongestHoldMilliseconds = 120000;

DWORD WINAPI ReadInputToItsEnd(void*) {
  char buffer[256];
  DWORD read = 0;
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  while (ReadFile(input, buffer, sizeof buffer, &read, nullptr) && read > 0) {
  }
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3 || (wcscmp(argv[2], L"none") != 0 && wcscmp(argv[2], L"read") != 0)) {
    std::fputs("usage: FileHolder.exe <path> none|read\n", stderr);
    return 2;
  }
  const DWORD share = wcscmp(argv[2], L"read") == 0 ? FILE_SHARE_READ : 0;
  const HANDLE file = CreateFileW(argv[1], GENERIC_READ, share, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "cannot open the file: error %lu\n", GetLastError());
    return 1;
  }
  std::fputs("held\n", stdout);
  std::fflush(stdout);
  const HANDLE reader = CreateThread(nullptr, 0, ReadInputToItsEnd, nullptr, 0, nullptr);
  if (reader != nullptr) {
    WaitForSingleObject(reader, kLongestHoldMilliseconds);
    CloseHandle(reader);
  } else {
    Sleep(kLongestHoldMilliseconds);
  }
  CloseHandle(file);
  return 0;
}

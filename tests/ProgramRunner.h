// ProgramRunner.h: runs the built program in a sandbox folder that stands for the Windows folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quarnel::test {

struct ProgramResult {
  int exit_code = -1;
  std::string output;        // standard output, byte for byte
  std::string error_output;  // the standard error stream
};

// The output device that is a pipe whose reading end is closed before the program starts.
inline constexpr char kClosedPipe[] = "<closed pipe>";

// A fresh temporary folder with System32\drivers\etc inside, removed again at the end.
class Sandbox {
 public:
  Sandbox();
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path HostsFile() const;
  // Writes `bytes` to `path` (relative to the root unless absolute).
  void Write(const std::filesystem::path& path, const std::string& bytes) const;
  // The bytes of `path`, or "<missing>" when there is no such file.
  std::string Read(const std::filesystem::path& path) const;
  // Runs the program with `arguments`, WINDIR set to the root, the root as current directory,
  // and `input` on standard input. Standard output goes to `output_device` instead of being
  // collected when one is named (such as /dev/full, or kClosedPipe).
  ProgramResult Run(const std::vector<std::string>& arguments, const std::string& input = "",
                    const std::string& output_device = "") const;

 private:
  std::filesystem::path root_;
};

}  // namespace quarnel::test

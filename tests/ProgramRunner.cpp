// ProgramRunner.cpp: fork, exec and collect, with the sandbox as WINDIR.
#include "ProgramRunner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace quarnel::test {
namespace {

// A file that cannot be opened gives an empty string, not an error, so Read checks that the file
// exists first.
std::string ReadAllFrom(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace

Sandbox::Sandbox() {
  // mkdtemp writes the chosen name over the six X's in place, so the pattern must be a writable
  // string.
  std::string pattern = (std::filesystem::temp_directory_path() / "quarnel-XXXXXX").string();
  root_ = ::mkdtemp(pattern.data());
  std::filesystem::create_directories(root_ / "System32" / "drivers" / "etc");
}

Sandbox::~Sandbox() {
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

std::filesystem::path Sandbox::HostsFile() const {
  return root_ / "System32" / "drivers" / "etc" / "hosts";
}

void Sandbox::Write(const std::filesystem::path& path, const std::string& bytes) const {
  const std::filesystem::path full = path.is_absolute() ? path : root_ / path;
  std::filesystem::create_directories(full.parent_path());
  std::ofstream(full, std::ios::binary) << bytes;
}

std::string Sandbox::Read(const std::filesystem::path& path) const {
  const std::filesystem::path full = path.is_absolute() ? path : root_ / path;
  if (!std::filesystem::exists(full)) return "<missing>";
  return ReadAllFrom(full);
}

ProgramResult Sandbox::Run(const std::vector<std::string>& arguments, const std::string& input,
                           const std::string& output_device) const {
  const std::filesystem::path out = root_ / ".stdout", err = root_ / ".stderr",
                              in = root_ / ".stdin";
  // Input and both outputs pass through files, not pipes, so neither process can block on a full
  // pipe, however long the text.
  std::ofstream(in, std::ios::binary) << input;
  const pid_t child = ::fork();
  if (child == 0) {
    ::setenv("WINDIR", root_.c_str(), 1);
    // The child leaves by _exit, which skips the exit handlers and unflushed buffers copied from
    // the parent. 126 means that the setup failed, 127 that execv did.
    if (::chdir(root_.c_str()) != 0) ::_exit(126);
    const int in_fd = ::open(in.c_str(), O_RDONLY);
    int out_fd = -1;
    if (output_device.empty()) {
      out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    } else if (output_device == kClosedPipe) {
      // Made after the fork, so the parent holds no copy of the reading end and closing it here
      // leaves the pipe without a reader.
      int ends[2];
      if (::pipe(ends) != 0) ::_exit(126);
      ::close(ends[0]);
      out_fd = ends[1];
    } else {
      out_fd = ::open(output_device.c_str(), O_WRONLY);
    }
    const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(in_fd, 0);
    ::dup2(out_fd, 1);
    ::dup2(err_fd, 2);
    std::vector<char*> argv{const_cast<char*>(QUARNEL_PROGRAM)};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(QUARNEL_PROGRAM, argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ProgramResult result;
  // A program that exits with 3 gives 3; one ended by a signal gives -1.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (output_device.empty()) result.output = ReadAllFrom(out);
  result.error_output = ReadAllFrom(err);
  // With an output device there is no .stdout, and remove accepts a missing file without throwing.
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  std::filesystem::remove(in);
  return result;
}

}  // namespace quarnel::test

// Merging a 100,000-entry list into a 1,000,000-line HOSTS file and removing it again, measured
// against a plain load and save of the same file.
#include <benchmark/benchmark.h>

#include <string>

#include "files/TextOutput.h"
#include "hosts/AddressReplacement.h"
#include "hosts/EntryFileEdits.h"
#include "hosts/HostsPath.h"
#include "hosts/HostsText.h"
#include "platform/FakePlatform.h"

namespace quarnel {
namespace {

constexpr int kHostsLines = 1'000'000;
constexpr int kListEntries = 100'000;
const std::u16string kHostsPath = u"C:\\Windows\\System32\\drivers\\etc\\hosts";
const std::u16string kListPath = u"C:\\work\\list.txt";

// One comment line in every hundred, the rest entries of distinct names.
std::string LargeHostsFile() {
  std::string text;
  for (int i = 0; i < kHostsLines; ++i) {
    if (i % 100 == 0) {
      text += "# block " + std::to_string(i / 100) + "\r\n";
    } else {
      text += "0.0.0.0 host" + std::to_string(i) + ".example.com\r\n";
    }
  }
  return text;
}

// Half of the names are already in the HOSTS file (in other letter case), half are new.
std::string BlockList() {
  std::string text;
  for (int i = 0; i < kListEntries; ++i) {
    text += i % 2 == 0 ? "127.0.0.1 HOST" + std::to_string(i * 7 + 1) + ".EXAMPLE.COM\r\n"
                       : "127.0.0.1 new" + std::to_string(i) + ".example.net\r\n";
  }
  return text;
}

// A FakePlatform with the large HOSTS file and the block list, in place for the benchmark.
struct LargeFiles {
  LargeFiles() : hosts(LargeHostsFile()) {
    SetHostsPath(kHostsPath);
    platform.AddFile(kListPath, BlockList());
  }
  void Reset(const std::string& bytes) { platform.AddFile(kHostsPath, bytes); }
  FakePlatform platform;
  ScopedPlatform scoped{platform};
  std::string hosts;
};

void BM_LoadWalkAndSaveHostsText(benchmark::State& state) {
  LargeFiles files;
  files.Reset(files.hosts);
  for (auto _ : state) {
    TextBytes hosts = LoadHostsText();
    TextOutput output(hosts, HostsPath(), ProtectedTarget::kRefuse);
    ForEachHostsLine(hosts, [&output](const HostsLine& line) { output.Keep(line.text); });
    output.Finish();
  }
}

void BM_AddEntriesFromFile(benchmark::State& state) {
  LargeFiles files;
  for (auto _ : state) {
    state.PauseTiming();
    files.Reset(files.hosts);
    state.ResumeTiming();
    AddEntriesFromFile(kListPath);
  }
}

void BM_RemoveEntriesFromFile(benchmark::State& state) {
  LargeFiles files;
  files.Reset(files.hosts);
  AddEntriesFromFile(kListPath);
  const std::string merged = files.platform.FindFile(kHostsPath)->bytes;
  for (auto _ : state) {
    state.PauseTiming();
    files.Reset(merged);
    state.ResumeTiming();
    RemoveEntriesFromFile(kListPath);
  }
}

void BM_ReplaceAddress(benchmark::State& state) {
  LargeFiles files;
  for (auto _ : state) {
    state.PauseTiming();
    files.Reset(files.hosts);
    state.ResumeTiming();
    ReplaceAddress(u"0.0.0.0", u"127.0.0.1");
  }
}

BENCHMARK(BM_LoadWalkAndSaveHostsText)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AddEntriesFromFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RemoveEntriesFromFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReplaceAddress)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace quarnel

// AddressReplacement.cpp: ReplaceAddress, and its walk, which a second thread may look ahead of.
#include "hosts/AddressReplacement.h"

#include <array>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "hosts/HostsText.h"
#include "text/Utf.h"

namespace quarnel {
namespace {

// Enough addresses for the output to take many lines at a time, few enough to stay in the cache.
constexpr size_t kAddressesAtOnce = 512;

// A run of whole lines of the text and the addresses of the entries of the old address in them.
struct FoundAddresses {
  size_t lines_end = 0;  // where the run ends: the next run's start, or the text's end
  size_t count = 0;
  std::array<std::string_view, kAddressesAtOnce> addresses;
};

// Looks at the lines of `hosts` in order for the entries of `old_address`: a line of plain bytes
// is told by AddressEntryFinder, any other recognized. Fills `*found` with a run of lines and
// their addresses and hands it to `hand(found)`, which returns the one to fill next (nullptr:
// stop looking), each time kAddressesAtOnce are found before the text's end. Returns the last
// run, up to the text's end, not handed; nullptr where `hand` stopped the look.
template <typename Hand>
FoundAddresses* LookForAddresses(const TextBytes& hosts, const HostArgument& old_address,
                                 FoundAddresses* found, Hand hand) {
  const std::string_view text = hosts.Text();
  AddressEntryFinder finder(hosts, old_address.Bytes());
  EntryRecognizer recognizer(hosts);
  found->count = 0;
  for (size_t start = 0; start != text.size();) {
    bool plain = false;
    const size_t end = PlainLineEnd(text, start, plain);
    const size_t next = NextLineStart(text, end);
    const std::string_view line = text.substr(start, end - start);
    if (plain) {
      const std::string_view address = finder.Find(line);
      if (!address.empty()) found->addresses[found->count++] = address;
    } else if (const auto entry = recognizer.Recognize(line)) {
      if (old_address.MatchesExactly(entry->address)) {
        found->addresses[found->count++] = entry->address;
      }
    }
    if (found->count == kAddressesAtOnce && next != text.size()) {
      found->lines_end = next;
      found = hand(found);
      if (found == nullptr) return nullptr;
      found->count = 0;
    }
    start = next;
  }
  found->lines_end = text.size();
  return found;
}

// The runs of lines that one thread looks at, handed in order to the thread that writes them, a
// few runs at a time. Where one waits for the other (the look while every slot is full, the writer
// while every slot is empty), it is woken only once half of the slots are ready for it: to wake a
// thread costs more than a run.
class FoundQueue {
 public:
  // The slot for the look to fill next, once `filled` (nullptr at first) is handed on; nullptr
  // once the writer has stopped.
  FoundAddresses* Hand(FoundAddresses* filled) {
    std::unique_lock lock(mutex_);
    if (filled != nullptr) {
      ++filled_;
      if (writer_waits_ && filled_ - taken_ >= kWakeAt) writer_.notify_one();
    }
    if (!stopped_ && filled_ - taken_ == slots_.size()) {
      look_waits_ = true;
      look_.wait(lock, [&] { return stopped_ || slots_.size() - (filled_ - taken_) >= kWakeAt; });
      look_waits_ = false;
    }
    if (stopped_) return nullptr;
    return &slots_[filled_ % slots_.size()];
  }
  // The look has ended: with `last` filled (nullptr: none), or by `failure`.
  void EndLook(FoundAddresses* last, std::exception_ptr failure) {
    std::lock_guard lock(mutex_);
    if (last != nullptr) ++filled_;
    looked_ = true;
    failure_ = failure;
    writer_.notify_one();
  }
  // The next run to write, once `written` (nullptr at first) is written; nullptr once the look
  // has ended and every run is written. Rethrows the look's failure.
  const FoundAddresses* Take(const FoundAddresses* written) {
    std::unique_lock lock(mutex_);
    if (written != nullptr) {
      ++taken_;
      if (look_waits_ && slots_.size() - (filled_ - taken_) >= kWakeAt) look_.notify_one();
    }
    if (!looked_ && filled_ == taken_) {
      writer_waits_ = true;
      writer_.wait(lock, [&] { return looked_ || filled_ - taken_ >= kWakeAt; });
      writer_waits_ = false;
    }
    if (failure_) std::rethrow_exception(failure_);
    if (filled_ == taken_) return nullptr;
    return &slots_[taken_ % slots_.size()];
  }
  // The writer stops: the look ends at its next hand.
  void Stop() {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    look_.notify_one();
  }

 private:
  static constexpr size_t kSlots = 16;
  static constexpr size_t kWakeAt = kSlots / 2;

  std::mutex mutex_;
  std::condition_variable look_, writer_;
  std::vector<FoundAddresses> slots_ = std::vector<FoundAddresses>(kSlots);
  size_t filled_ = 0, taken_ = 0;  // runs, counted from the first
  bool looked_ = false, stopped_ = false;
  bool look_waits_ = false, writer_waits_ = false;
  std::exception_ptr failure_;
};

}  // namespace

void ReplaceAddressInLines(const TextBytes& hosts, const HostArgument& old_address,
                           std::string_view new_bytes, LineEdits& output, size_t look_ahead_bytes) {
  const std::string_view text = hosts.Text();
  if (text.empty()) return;
  // A line that holds the argument's U+FFFD holds no unpaired surrogate: no entry is of it.
  if (!old_address.CanMatch()) {
    output.KeepLines(text);
    return;
  }
  size_t run_begin = 0;
  const auto write = [&](const FoundAddresses& found) {
    output.ReplaceWords(text.substr(run_begin, found.lines_end - run_begin),
                        std::span(found.addresses).first(found.count), new_bytes);
    run_begin = found.lines_end;
  };
  if (text.size() >= look_ahead_bytes) {
    FoundQueue queue;
    std::jthread look;
    try {
      look = std::jthread([&] {
        try {
          FoundAddresses* const first = queue.Hand(nullptr);
          FoundAddresses* const last =
              first == nullptr
                  ? nullptr
                  : LookForAddresses(hosts, old_address, first,
                                     [&](FoundAddresses* filled) { return queue.Hand(filled); });
          queue.EndLook(last, nullptr);
        } catch (...) {
          queue.EndLook(nullptr, std::current_exception());
        }
      });
    } catch (const std::system_error&) {
      // No thread to be had: this one looks as it writes, as for a small text.
    }
    if (look.joinable()) {
      // Where writing fails, the look is stopped before the thread is joined.
      struct StopAtExit {
        FoundQueue& queue;
        ~StopAtExit() { queue.Stop(); }
      } stop_at_exit{queue};
      for (const FoundAddresses* found = queue.Take(nullptr); found != nullptr;
           found = queue.Take(found)) {
        write(*found);
      }
      return;
    }
  }
  FoundAddresses found;
  write(*LookForAddresses(hosts, old_address, &found, [&](FoundAddresses* filled) {
    write(*filled);
    return filled;
  }));
}

void ReplaceAddress(const std::u16string& old_address, const std::u16string& new_address) {
  HostsFileTarget target;
  ReplaceAddress(old_address, new_address, target);
}

void ReplaceAddress(const std::u16string& old_address, const std::u16string& new_address,
                    EditTarget& target) {
  const HostArgument old_argument(old_address);
  const std::string new_bytes = ToUtf8(new_address);
  target.EditHostsFile(HostsMissing::kRaise, [&](const TextBytes& hosts, HostsBefore before) {
    // A protected HOSTS file is not this command's to replace.
    LineEdits& output = target.Begin(hosts, before, ProtectedTarget::kRefuse);
    ReplaceAddressInLines(hosts, old_argument, new_bytes, output);
    target.Finish();
  });
}

}  // namespace quarnel

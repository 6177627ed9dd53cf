// PieceLook.h: a long look at a text shared by two threads, piece by piece, taken in order.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace quarnel {

// Pieces at least this large: a thread costs far less than looking at a megabyte, and a large
// text has enough of them for two threads to end at nearly the same time.
constexpr size_t kLookPieceBytes = 1 << 20;

// The starts of the pieces of `text`, each at a line's start, each but the last `piece_bytes`
// or a little more (up to the end of the line that the size falls in), and the text's size last.
inline std::vector<size_t> PieceBounds(std::string_view text, size_t piece_bytes) {
  std::vector<size_t> bounds{0};
  while (text.size() - bounds.back() > piece_bytes) {
    const size_t line_break = text.find('\n', bounds.back() + piece_bytes - 1);
    if (line_break == std::string_view::npos || line_break + 1 == text.size()) break;
    bounds.push_back(line_break + 1);
  }
  bounds.push_back(text.size());
  return bounds;
}

// Calls `take(result)` on this thread with the result of `look(begin, end)` for every piece
// [begin, end) of `text` (PieceBounds), in order. Where there is more than one piece, a second
// thread looks too: each thread takes the next piece that nobody looks at yet, and this one takes
// the results as they come, while no more than a few pieces wait to be taken; where no thread
// can be started, this one looks at every piece. `look` must be safe to call from two threads at
// once; what it raises, on either thread, is raised here, when its piece's turn comes.
template <typename Look, typename Take>
void LookInPieces(std::string_view text, size_t piece_bytes, Look look, Take take) {
  const std::vector<size_t> bounds = PieceBounds(text, piece_bytes);
  const size_t pieces = bounds.size() - 1;
  if (pieces == 1) {
    auto result = look(size_t{0}, text.size());
    take(result);
    return;
  }
  using Result = decltype(look(size_t{0}, size_t{0}));
  // Enough pieces ahead for the other thread never to wait while this one takes; few enough that
  // the results waiting stay small beside the text.
  constexpr size_t kPiecesAhead = 4;
  struct Piece {
    std::optional<Result> result;
    std::exception_ptr failure;
    bool looked = false;
  };
  std::vector<Piece> looked(pieces);
  std::mutex mutex;
  std::condition_variable changed;
  size_t claimed = 0, taken = 0;
  bool stopping = false;
  const auto may_claim = [&] { return !stopping && claimed < pieces && claimed < taken + kPiecesAhead; };
  // Looks at piece `i`, which the caller claimed with the mutex held; returns with it held again.
  const auto look_at = [&](std::unique_lock<std::mutex>& lock, size_t i) {
    lock.unlock();
    std::optional<Result> result;
    std::exception_ptr failure;
    try {
      result.emplace(look(bounds[i], bounds[i + 1]));
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    looked[i].result = std::move(result);
    looked[i].failure = failure;
    looked[i].looked = true;
    changed.notify_all();
  };
  std::jthread other;
  try {
    other = std::jthread([&] {
      std::unique_lock lock(mutex);
      while (true) {
        changed.wait(lock, [&] { return stopping || claimed == pieces || may_claim(); });
        if (!may_claim()) return;
        look_at(lock, claimed++);
      }
    });
  } catch (const std::system_error&) {
    // No thread to be had: this one looks at every piece itself, as it does at a piece that
    // nobody looks at yet.
  }
  // Destroyed before `other` is joined, on every path: a failure here must not leave it waiting.
  struct Stop {
    std::mutex& mutex;
    std::condition_variable& changed;
    bool& stopping;
    ~Stop() {
      {
        const std::lock_guard lock(mutex);
        stopping = true;
      }
      changed.notify_all();
    }
  } stop{mutex, changed, stopping};
  for (size_t i = 0; i < pieces; ++i) {
    std::unique_lock lock(mutex);
    while (!looked[i].looked) {
      if (may_claim()) {
        look_at(lock, claimed++);
      } else {
        changed.wait(lock);
      }
    }
    Piece piece = std::move(looked[i]);
    looked[i] = {};
    taken = i + 1;
    lock.unlock();
    changed.notify_all();
    if (piece.failure) std::rethrow_exception(piece.failure);
    take(*piece.result);
  }
}

}  // namespace quarnel

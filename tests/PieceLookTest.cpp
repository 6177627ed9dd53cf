// A look at a text shared by two threads: pieces at line starts, results taken in order, and
// failures raised where their piece's turn comes.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>

#include "files/PieceLook.h"

namespace quarnel {
namespace {

// Lines "line 0" to "line <count - 1>", each with a break.
std::string NumberedLines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "line " + std::to_string(i) + (i % 2 ? "\r\n" : "\n");
  return text;
}

TEST(PieceLook, PiecesStartAtLineStartsAndCoverTheText) {
  const std::string text = NumberedLines(50) + "last, no break";
  for (const size_t piece_bytes : {size_t{1}, size_t{7}, size_t{100}, text.size(), size_t{1} << 20}) {
    SCOPED_TRACE(piece_bytes);
    const std::vector<size_t> bounds = PieceBounds(text, piece_bytes);
    ASSERT_GE(bounds.size(), 2u);
    EXPECT_EQ(0u, bounds.front());
    EXPECT_EQ(text.size(), bounds.back());
    for (size_t i = 1; i + 1 < bounds.size(); ++i) {
      EXPECT_EQ('\n', text[bounds[i] - 1]);
      EXPECT_GE(bounds[i] - bounds[i - 1], piece_bytes);
    }
  }
  EXPECT_EQ((std::vector<size_t>{0, 0}), PieceBounds("", 1));
}

// Every piece is taken once, in order, on this thread, whichever thread looked at it.
TEST(PieceLook, TakesEveryPieceInOrder) {
  const std::string text = NumberedLines(2000);
  std::string taken;
  const std::thread::id this_thread = std::this_thread::get_id();
  LookInPieces(
      text, 64, [&](size_t begin, size_t end) { return text.substr(begin, end - begin); },
      [&](const std::string& piece) {
        EXPECT_EQ(this_thread, std::this_thread::get_id());
        taken += piece;
      });
  EXPECT_EQ(text, taken);
}

// What a look raises, on either thread, is raised when its piece's turn comes, after the pieces
// before it were taken; what a take raises ends the look without waiting for the other thread's
// pieces to be taken.
TEST(PieceLook, RaisesAFailedLookInItsTurnAndStopsAtAFailedTake) {
  const std::string text = NumberedLines(2000);
  const std::vector<size_t> bounds = PieceBounds(text, 64);
  ASSERT_GT(bounds.size(), 20u);
  for (const size_t failing : {size_t{0}, size_t{1}, size_t{7}, bounds.size() - 2}) {
    SCOPED_TRACE(failing);
    size_t taken = 0;
    EXPECT_THROW(LookInPieces(
                     text, 64,
                     [&](size_t begin, size_t) {
                       if (begin == bounds[failing]) throw std::runtime_error("look");
                       return begin;
                     },
                     [&](size_t begin) {
                       EXPECT_EQ(bounds[taken], begin);
                       ++taken;
                     }),
                 std::runtime_error);
    EXPECT_EQ(failing, taken);
  }
  std::atomic<size_t> looked = 0;
  EXPECT_THROW(LookInPieces(
                   text, 64,
                   [&](size_t begin, size_t) {
                     ++looked;
                     return begin;
                   },
                   [&](size_t begin) {
                     if (begin == bounds[3]) throw std::runtime_error("take");
                   }),
               std::runtime_error);
  EXPECT_LT(looked.load(), bounds.size() - 1);
}

}  // namespace
}  // namespace quarnel

// Owned blocks: the marker grammar, the list's checks, and /sync and /untag on the fake, byte for
// byte.
#include <gtest/gtest.h>

#include "FakeWindows.h"
#include "hosts/BlockList.h"
#include "hosts/BlockMarkers.h"
#include "hosts/HostsText.h"
#include "hosts/OwnedBlocks.h"

namespace quarnel {
namespace {

using test::FakeWindows;
using test::kFakeEntryFilePath;
using test::ReportOf;

std::string HashOf(std::initializer_list<std::string_view> lines) {
  BlockHash hash;
  for (const std::string_view line : lines) hash.AddLine(line);
  return hash.Digits();
}

TEST(BlockMarkers, HashIsTheLow48BitsOfFnv1a64OverLinesEndedByCrLf) {
  // FNV-1a-64 of nothing is cbf29ce484222325.
  EXPECT_EQ("9ce484222325", HashOf({}));
  EXPECT_EQ(HashOf({"a"}), HashOf({"a"}));
  EXPECT_NE(HashOf({"a", "b"}), HashOf({"ab"}));
  EXPECT_EQ("6a4b0f271228", HashOf({"0.0.0.0 ads.example"}));
}

TEST(BlockMarkers, TellsMarkersNearMarkersAndOtherLinesApart) {
  struct Case {
    std::string_view line;
    const char* marker_tag;  // nullptr: no marker
    const char* near_tag;    // nullptr: no near-marker; "*": one for every tag
  };
  const Case cases[] = {
      {"# >>> quarnel corp 0123456789ab >>>", "corp", nullptr},
      {"# <<< quarnel Corp.dev_1 <<<", "Corp.dev_1", nullptr},
      {"# >>> quarnel corp 0123456789AB >>>", nullptr, "corp"},   // upper-case hash
      {"# >>> quarnel corp 0123456789a >>>", nullptr, "corp"},    // short hash
      {"#  >>> quarnel corp 0123456789ab >>>", nullptr, "corp"},  // two blanks
      {"# >>> quarnel corp 0123456789ab >>> ", nullptr, "corp"},  // blank after
      {"\t#>>>QUARNEL corp", nullptr, "corp"},
      {"# <<< quarnel", nullptr, "*"},
      {"# <<< quarnel c*rp <<<", nullptr, "*"},
      {"# >>> quarnel -corp 0123456789ab >>>", nullptr, "*"},  // a tag begins with a letter
      {"# >>> quarnel >>>", nullptr, "*"},                     // the closing overlaps the opening
      {"# <<< quarnel <<<", nullptr, "*"},
      {"# >> quarnel corp <<<", nullptr, nullptr},
      {"# end", nullptr, nullptr},
      {"# BEGIN ANSIBLE MANAGED BLOCK", nullptr, nullptr},
      {"0.0.0.0 quarnel", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const auto marker = ParseBlockMarker(c.line);
    ASSERT_EQ(c.marker_tag != nullptr, marker.has_value());
    if (marker) {
      EXPECT_EQ(c.marker_tag, marker->tag);
    }
    const auto near = ParseNearMarker(c.line);
    ASSERT_EQ(c.near_tag != nullptr, near.has_value());
    if (near) {
      EXPECT_EQ(std::string(c.near_tag), near->tag ? std::string(*near->tag) : "*");
    }
  }
}

TEST(BlockMarkers, TagsAreOneToSixtyFourOfTheirCharacters) {
  EXPECT_TRUE(IsBlockTag(u"a"));
  EXPECT_TRUE(IsBlockTag(u"0.corp_dev-1"));
  EXPECT_TRUE(IsBlockTag(std::u16string(64, u'x')));
  for (const std::u16string tag : {u"", u"-a", u".a", u"a b", u"a#", u"\u00e9t\u00e9"}) {
    EXPECT_FALSE(IsBlockTag(tag)) << ToUtf8(tag);
  }
  EXPECT_FALSE(IsBlockTag(std::u16string(65, u'x')));
  EXPECT_TRUE(SameBlockTag("Corp", "cORP"));
}

std::vector<std::string> LinesOfList(std::string_view text) {
  const auto block = BlockLinesOfList(DecodeTextBytes(text), u"list.txt");
  return {block->Lines().begin(), block->Lines().end()};
}

TEST(BlockList, KeepsEntriesAndCommentsAsTheyStandAndSplitsPastNineNames) {
  EXPECT_EQ((std::vector<std::string>{"  0.0.0.0\tads  # blocked", "# note", "::1 v6"}),
            LinesOfList("  0.0.0.0\tads  # blocked\r\n\r\n \t\n# note\n::1 v6"));
  EXPECT_EQ((std::vector<std::string>{"1.1.1.1 a b c d e f g h i #c", "1.1.1.1 j k"}),
            LinesOfList("1.1.1.1  a b c d e f g h i j k #c\n"));
}

TEST(BlockList, RefusesWhatNoBlockMayHold) {
  struct Case {
    const char* why;
    std::string_view list;
    const char* words;
  };
  const Case cases[] = {
      {"empty", "", "The entry list \"list.txt\" holds no entry; /untag removes a block"},
      {"comments alone", "# a\r\n\r\n",
       "The entry list \"list.txt\" holds no entry; /untag removes a block"},
      {"bare name", "1.1.1.1 a\nads.example\n",
       "Line 2 of the entry list \"list.txt\" is neither an entry that Windows reads, a comment "
       "nor a blank line"},
      {"bad address", "999.1.1.1 a\n",
       "Line 1 of the entry list \"list.txt\" is neither an entry that Windows reads, a comment "
       "nor a blank line"},
      {"ipv4 tail", "::ffff:1.2.3.4 a\n",
       "Line 1 of the entry list \"list.txt\" is neither an entry that Windows reads, a comment "
       "nor a blank line"},
      {"non-ascii name", "1.1.1.1 \xC3\xA9t\xC3\xA9\n",
       "Line 1 of the entry list \"list.txt\" is neither an entry that Windows reads, a comment "
       "nor a blank line"},
      {"marker", "1.1.1.1 a\n# <<< quarnel x <<<\n",
       "Line 2 of the entry list \"list.txt\" is a block marker; a list holds entries and "
       "comments only"},
      {"twice in a family", "1.1.1.1 a b\n::1 a\n2.2.2.2 B\n",
       "Line 3 of the entry list \"list.txt\" maps \"B\" again, which line 1 maps already; "
       "Windows would never read it"},
      // The first fault in the list's order, whichever kind and family it is.
      {"repeat before a bad line", "1.1.1.1 a\n2.2.2.2 a\nbad\n",
       "Line 2 of the entry list \"list.txt\" maps \"a\" again, which line 1 maps already; "
       "Windows would never read it"},
      {"bad line before a repeat", "1.1.1.1 a\nbad\n2.2.2.2 a\n",
       "Line 2 of the entry list \"list.txt\" is neither an entry that Windows reads, a comment "
       "nor a blank line"},
      {"ipv6 repeat first", "::1 x\n1.1.1.1 a\n::2 x\n1.1.1.2 a\n::3 x\n",
       "Line 3 of the entry list \"list.txt\" maps \"x\" again, which line 1 maps already; "
       "Windows would never read it"},
      {"ipv4 repeat first", "1.1.1.1 a\n::1 x\n1.1.1.2 A\n::2 x\n",
       "Line 3 of the entry list \"list.txt\" maps \"A\" again, which line 1 maps already; "
       "Windows would never read it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(std::string("EEntryList: ") + c.words, ReportOf([&] { LinesOfList(c.list); }));
  }
}

class BlockEdits : public ::testing::Test {
 protected:
  std::string Sync(std::string_view list, std::u16string tag = u"corp",
                   size_t piece_bytes = kLookPieceBytes) {
    windows_.SetEntryFile(std::string(list));
    HostsFileTarget target;
    return ReportOf(
        [&] { outcome_ = SyncBlock(tag, kFakeEntryFilePath, target, piece_bytes); });
  }
  std::string Untag(std::u16string tag = u"corp") {
    HostsFileTarget target;
    return ReportOf([&] { outcome_ = UntagBlock(tag, target); });
  }
  FakeWindows windows_;
  BlockOutcome outcome_;
};

const std::string kMine = "# mine\r\n127.0.0.1 localhost\r\n";

TEST_F(BlockEdits, SyncAppendsTheBlockThenWritesNothingAndUntagGivesTheFileBack) {
  windows_.SetHosts(kMine);
  ASSERT_EQ("<no error>", Sync("0.0.0.0 ads\n# c\n"));
  const std::string block = "# >>> quarnel corp " + HashOf({"0.0.0.0 ads", "# c"}) +
                            " >>>\r\n0.0.0.0 ads\r\n# c\r\n# <<< quarnel corp <<<\r\n";
  EXPECT_EQ(kMine + block, windows_.Hosts());
  EXPECT_EQ(3u, outcome_.begin_line);
  EXPECT_EQ(6u, outcome_.end_line);
  EXPECT_EQ(2u, outcome_.added);

  const size_t replaces = windows_.fake.replacements_begun.size();
  ASSERT_EQ("<no error>", Sync("0.0.0.0 ads\r\n\r\n# c"));
  EXPECT_EQ(replaces, windows_.fake.replacements_begun.size());
  EXPECT_EQ(0u, outcome_.added + outcome_.removed);

  ASSERT_EQ("<no error>", Untag(u"CORP"));
  EXPECT_EQ(kMine, windows_.Hosts());
  EXPECT_EQ(2u, outcome_.removed);
}

// The lines kept around the block are written with CR LF, whatever break they had, in one piece
// or in many.
TEST_F(BlockEdits, WritesTheKeptLinesWithCrLf) {
  for (const size_t piece_bytes : {kLookPieceBytes, size_t{4}}) {
    SCOPED_TRACE(piece_bytes);
    windows_.SetHosts("# a\n1.1.1.1 x\r\n# b\r# c\r\n");
    ASSERT_EQ("<no error>", Sync("0.0.0.0 ads\n", u"corp", piece_bytes));
    EXPECT_EQ("# a\r\n1.1.1.1 x\r\n# b\r\n# c\r\n# >>> quarnel corp " + HashOf({"0.0.0.0 ads"}) +
                  " >>>\r\n0.0.0.0 ads\r\n# <<< quarnel corp <<<\r\n",
              windows_.Hosts());
  }
}

TEST_F(BlockEdits, ReplacesABlockWhereItStandsKeepingItsSpellingAndEverythingElse) {
  const std::string hosts = "# a\r\n# >>> quarnel Corp " + HashOf({"1.1.1.1 old"}) +
                            " >>>\r\n1.1.1.1 old\r\n# <<< quarnel Corp <<<\r\n# b\r\n";
  windows_.SetHosts(hosts);
  ASSERT_EQ("<no error>", Sync("2.2.2.2 new\n"));
  EXPECT_EQ("# a\r\n# >>> quarnel Corp " + HashOf({"2.2.2.2 new"}) +
                " >>>\r\n2.2.2.2 new\r\n# <<< quarnel Corp <<<\r\n# b\r\n",
            windows_.Hosts());
  EXPECT_FALSE(outcome_.edited_by_hand);
  EXPECT_EQ(1u, outcome_.added);
  EXPECT_EQ(1u, outcome_.removed);
}

TEST_F(BlockEdits, TellsABlockEditedByHand) {
  windows_.SetHosts("# >>> quarnel corp " + HashOf({"1.1.1.1 a"}) +
                    " >>>\r\n1.1.1.1 a\r\n1.1.1.1 b\r\n# <<< quarnel corp <<<\r\n");
  ASSERT_EQ("<no error>", Sync("1.1.1.1 a\n"));
  EXPECT_TRUE(outcome_.edited_by_hand);
  EXPECT_EQ(1u, outcome_.removed);
}

TEST_F(BlockEdits, GoesBeforeASectionItsProgramOwnsToTheEnd) {
  const std::string switch_hosts = "# --- SWITCHHOSTS_CONTENT_START ---\r\n1.1.1.1 x\r\n";
  const std::string hostctl =
      "##################################################################\r\n"
      "# Content under this line is handled by hostctl. DO NOT EDIT.\r\n"
      "##################################################################\r\n"
      "# profile.on dev\r\n127.0.0.1 dev.loc\r\n# end\r\n";
  for (const std::string& tail : {switch_hosts, hostctl}) {
    windows_.SetHosts(kMine + tail);
    ASSERT_EQ("<no error>", Sync("0.0.0.0 ads\n"));
    EXPECT_EQ(kMine + "# >>> quarnel corp " + HashOf({"0.0.0.0 ads"}) +
                  " >>>\r\n0.0.0.0 ads\r\n# <<< quarnel corp <<<\r\n" + tail,
              windows_.Hosts());
  }
}

TEST_F(BlockEdits, GoesBeforeNoSectionLineThatABlockHolds) {
  // A list may hold the line that opens such a section as a comment: in a block it opens none.
  const auto block = [](std::string_view tag, std::initializer_list<std::string_view> lines) {
    std::string text = "# >>> quarnel " + std::string(tag) + " " + HashOf(lines) + " >>>\r\n";
    for (const std::string_view line : lines) text.append(line).append("\r\n");
    return text + "# <<< quarnel " + std::string(tag) + " <<<\r\n";
  };
  const std::string corp = block("corp", {"0.0.0.0 ads"});
  const std::string switch_hosts = "# --- SWITCHHOSTS_CONTENT_START ---";
  const std::string rule(66, '#');
  const std::string banner = "# Content under this line is handled by hostctl. DO NOT EDIT.";
  const std::string dev_switch = block("dev", {switch_hosts});
  const std::string dev_hostctl = block("dev", {rule, banner, rule});
  struct Case {
    const char* why;
    std::string hosts, after;
  };
  const Case cases[] = {
      {"switchhosts line in a block", kMine + dev_switch + "1.1.1.1 x\r\n",
       kMine + dev_switch + "1.1.1.1 x\r\n" + corp},
      {"hostctl banner in a block, then a section", kMine + dev_hostctl + switch_hosts + "\r\n",
       kMine + dev_hostctl + corp + switch_hosts + "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    windows_.SetHosts(c.hosts);
    ASSERT_EQ("<no error>", Sync("0.0.0.0 ads\n"));
    EXPECT_EQ(c.after, windows_.Hosts());
    ASSERT_EQ("<no error>", Sync("0.0.0.0 ads\n", u"dev"));
  }
}

TEST_F(BlockEdits, UntagWithoutABlockWritesNothing) {
  const std::string hosts = "# a\n127.0.0.1 x";  // not of the written form
  windows_.SetHosts(hosts);
  ASSERT_EQ("<no error>", Untag());
  EXPECT_EQ(hosts, windows_.Hosts());
  EXPECT_TRUE(windows_.fake.replacements_begun.empty());
}

TEST_F(BlockEdits, NamesTheEarlierLinesThatShadowTheBlock) {
  windows_.SetHosts(
      "fe80::1 app\r\n1.1.1.1 web app\r\n# 2.2.2.2 db\r\n::1 ads\r\n999.1.1.1 db\r\n");
  ASSERT_EQ("<no error>", Sync("0.0.0.0 ads APP db\n"));
  ASSERT_EQ(1u, outcome_.shadowed.size());
  EXPECT_EQ("APP", outcome_.shadowed[0].name);
  EXPECT_EQ(2u, outcome_.shadowed[0].line_number);
  EXPECT_EQ("1.1.1.1", outcome_.shadowed[0].address);
}

// Only a line before the block that Windows reads for the name shadows it: not a tenth name, not
// a line of the old block, not a line after it. They are named in file order.
TEST_F(BlockEdits, OnlyLinesBeforeTheBlockShadowItInFileOrder) {
  windows_.SetHosts(
      "10.0.0.1 a b c d e f g h i late\r\n10.0.0.2 x\r\n"
      "# >>> quarnel corp 0123456789ab >>>\r\n0.0.0.0 old\r\n# <<< quarnel corp <<<\r\n"
      "10.0.0.3 y late\r\n");
  ASSERT_EQ("<no error>", Sync("0.0.0.0 x y late old A\n"));
  ASSERT_EQ(2u, outcome_.shadowed.size());
  EXPECT_EQ("A", outcome_.shadowed[0].name);
  EXPECT_EQ(1u, outcome_.shadowed[0].line_number);
  EXPECT_EQ("x", outcome_.shadowed[1].name);
  EXPECT_EQ(2u, outcome_.shadowed[1].line_number);
  EXPECT_EQ("10.0.0.2", outcome_.shadowed[1].address);
}

// A file looked at in pieces, each thread taking the next, gives what one look gives: the same
// bytes, block lines, counts and shadowing lines, the same refusal. Pieces of a line or a few
// split a hostctl banner from the rule lines around it and the markers from the lines they tell.
TEST_F(BlockEdits, LooksAtTheFileInPiecesWithTheSameOutcome) {
  const std::string rule(66, '#');
  const std::string hostctl = rule + "\r\n# Content under this line is handled by hostctl. DO NOT EDIT.\r\n" +
                              rule + "\r\n# profile.on dev\r\n127.0.0.1 dev.loc\r\n";
  const std::string texts[] = {
      kMine + hostctl,
      "10.0.0.1 a b c d e f g h i late\r\n10.0.0.2 x\r\n"
      "# >>> quarnel corp 0123456789ab >>>\r\n0.0.0.0 old\r\n# <<< quarnel corp <<<\r\n"
      "10.0.0.3 y late\n\n\t1.1.1.1\tA\r\n",
      "1.1.1.1 x\n# >>> quarnel corp 0123456789ab >>>\n0.0.0.0 old\n",
      "1.1.1.1 web app\r\n# 2.2.2.2 db\r\n::1 ads\r\n999.1.1.1 db\r\n1.1.1.1 \xC3\xA9 x\r\n",
  };
  for (const std::string& hosts : texts) {
    windows_.SetHosts(hosts);
    outcome_ = {};
    const std::string report = Sync("0.0.0.0 x y late old A ads\n# c\n");
    const std::string written = windows_.Hosts();
    const BlockOutcome outcome = outcome_;
    for (const size_t piece_bytes : {size_t{1}, size_t{3}, size_t{20}}) {
      SCOPED_TRACE(testing::Message() << hosts << " / pieces of " << piece_bytes);
      windows_.SetHosts(hosts);
      outcome_ = {};
      EXPECT_EQ(report, Sync("0.0.0.0 x y late old A ads\n# c\n", u"corp", piece_bytes));
      EXPECT_EQ(written, windows_.Hosts());
      EXPECT_EQ(outcome.begin_line, outcome_.begin_line);
      EXPECT_EQ(outcome.end_line, outcome_.end_line);
      EXPECT_EQ(outcome.added, outcome_.added);
      EXPECT_EQ(outcome.removed, outcome_.removed);
      ASSERT_EQ(outcome.shadowed.size(), outcome_.shadowed.size());
      for (size_t i = 0; i < outcome.shadowed.size(); ++i) {
        EXPECT_EQ(outcome.shadowed[i].name, outcome_.shadowed[i].name);
        EXPECT_EQ(outcome.shadowed[i].line_number, outcome_.shadowed[i].line_number);
      }
    }
  }
}

// The list is checked while the HOSTS file is read; a fault of the list is still the one told
// where the read fails too, and a fault of the file the one told where the list is sound.
TEST_F(BlockEdits, AFaultOfTheListComesBeforeAFailedReadOfTheHostsFile) {
  windows_.SetHosts(kMine);
  windows_.fake.held.insert(test::kFakeHostsPath);
  EXPECT_EQ(
      "EEntryList: Line 1 of the entry list \"C:\\work\\list.txt\" is neither an entry that "
      "Windows reads, a comment nor a blank line",
      Sync("bad\n"));
  EXPECT_TRUE(Sync("0.0.0.0 ads\n").starts_with("EFOpenError: "));
  windows_.fake.held.clear();
  EXPECT_EQ("<no error>", Sync("0.0.0.0 ads\n"));
  EXPECT_EQ(1u, outcome_.added);
}

TEST_F(BlockEdits, RefusesMarkersThatDoNotFormOneBlockAndWritesNothing) {
  const std::string begin = "# >>> quarnel corp 0123456789ab >>>\r\n";
  const std::string end = "# <<< quarnel corp <<<\r\n";
  const std::string dev_begin = "# >>> quarnel dev 0123456789ab >>>\r\n";
  const std::string dev_end = "# <<< quarnel dev <<<\r\n";
  struct Case {
    const char* why;
    std::string hosts;
    const char* problem;
  };
  const Case cases[] = {
      {"begin alone", "# a\r\n" + begin, "its begin marker at line 2 has no end marker"},
      {"end alone", end, "its end marker at line 1 has no begin marker"},
      {"end first", end + begin, "its end marker at line 1 comes before its begin marker at line 2"},
      {"two begins", begin + begin + end, "it has two begin markers, at lines 1 and 2"},
      {"two ends", begin + end + end, "it has two end markers, at lines 2 and 3"},
      {"near-marker", begin + end + "#>>> quarnel CORP\r\n",
       "line 3 looks like one of its markers but is none"},
      {"near-marker of every tag", "# <<< quarnel\r\n",
       "line 1 looks like one of its markers but is none"},
      {"another inside", begin + dev_begin + dev_end + end,
       "line 2 between its markers is a marker of block \"dev\""},
      {"inside another", dev_begin + begin + end + dev_end,
       "it lies between the markers of block \"dev\" at lines 1 and 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    windows_.SetHosts(c.hosts);
    EXPECT_EQ(std::string("EBlockMarkers: Block \"corp\" of "
                          "\"C:\\Windows\\System32\\drivers\\etc\\hosts\" cannot be edited: ") +
                  c.problem + "; nothing was written",
              Sync("1.1.1.1 a\n"));
    EXPECT_EQ(c.hosts, windows_.Hosts());
  }
}

TEST_F(BlockEdits, ListsTheBlocksThatFormOne) {
  windows_.SetHosts("# >>> quarnel a " + HashOf({"1.1.1.1 x y", "# 2.2.2.2 z"}) +
                    " >>>\r\n1.1.1.1 x y\r\n# 2.2.2.2 z\r\n# <<< quarnel a <<<\r\n"
                    "# >>> quarnel B 0123456789ab >>>\r\n::1 v\r\n# <<< quarnel B <<<\r\n"
                    "# <<< quarnel c <<<\r\n");
  const std::vector<OwnedBlock> blocks = ListOwnedBlocks(LoadHostsText());
  ASSERT_EQ(2u, blocks.size());
  EXPECT_EQ("a", blocks[0].tag);
  EXPECT_EQ(1u, blocks[0].begin_line);
  EXPECT_EQ(4u, blocks[0].end_line);
  EXPECT_EQ(1u, blocks[0].entries);
  EXPECT_FALSE(blocks[0].edited_by_hand);
  EXPECT_EQ("B", blocks[1].tag);
  EXPECT_EQ(1u, blocks[1].entries);
  EXPECT_TRUE(blocks[1].edited_by_hand);
}

}  // namespace
}  // namespace quarnel

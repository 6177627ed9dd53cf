// The model of owned blocks on its own: where a block goes, what a list becomes, what is refused,
// and the hash's test vector, so that the fuzzer compares the engine with the rules, not with
// another copy of the engine.
#include <gtest/gtest.h>

#include "model/BlockModel.h"

namespace quarnel::test {
namespace {

const std::u16string kSwitchHosts = u"# --- SWITCHHOSTS_CONTENT_START ---";
const std::u16string kRule(66, u'#');
const std::u16string kBanner = u"# Content under this line is handled by hostctl. DO NOT EDIT.";

Lines Block(std::u16string_view tag, const Lines& lines) {
  Lines block{u"# >>> quarnel " + std::u16string(tag) + u" " + ModelBlockHash(lines) + u" >>>"};
  block.insert(block.end(), lines.begin(), lines.end());
  block.push_back(u"# <<< quarnel " + std::u16string(tag) + u" <<<");
  return block;
}

Lines Join(std::initializer_list<Lines> parts) {
  Lines joined;
  for (const Lines& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

TEST(BlockModel, HashIsTheLow48BitsOfFnv1a64OverLinesEndedByCrLf) {
  EXPECT_EQ(u"9ce484222325", ModelBlockHash({}));
  EXPECT_EQ(u"6a4b0f271228", ModelBlockHash({u"0.0.0.0 ads.example"}));
}

TEST(BlockModel, SyncsWhereTheRulesSay) {
  const Lines mine = {u"# mine", u"127.0.0.1 localhost"};
  const Lines ads = {u"0.0.0.0 ads"};
  const Lines hostctl = {kRule, kBanner, kRule, u"# profile.on dev", u"# end"};
  struct Case {
    const char* why;
    Lines hosts;
    std::string list;
    Lines after;
  };
  const Case cases[] = {
      {"at the end", mine, "0.0.0.0 ads", Join({mine, Block(u"corp", ads)})},
      {"before SwitchHosts", Join({mine, {kSwitchHosts, u"1.1.1.1 x"}}), "0.0.0.0 ads",
       Join({mine, Block(u"corp", ads), {kSwitchHosts, u"1.1.1.1 x"}})},
      {"before hostctl's banner", Join({mine, hostctl}), "0.0.0.0 ads",
       Join({mine, Block(u"corp", ads), hostctl})},
      {"not before a section line that a block holds", Join({Block(u"dev", {kSwitchHosts}), mine}),
       "0.0.0.0 ads", Join({Block(u"dev", {kSwitchHosts}), mine, Block(u"corp", ads)})},
      {"replaced where it stands, spelled as its begin marker",
       Join({{u"# >>> quarnel Corp 000000000000 >>>", u"1.1.1.1 old", u"# <<< quarnel CORP <<<"},
             mine}),
       "0.0.0.0 ads", Join({Block(u"Corp", ads), mine})},
      {"list lines as they stand, blanks dropped, past nine names split", mine,
       " 1.1.1.1\ta  #x\r\n\t\r\n#c\r\n::1 a\r\n2.2.2.2 b c d e f g h i j k l #y",
       Join({mine, Block(u"corp", {u" 1.1.1.1\ta  #x", u"#c", u"::1 a",
                                   u"2.2.2.2 b c d e f g h i j #y", u"2.2.2.2 k l"})})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const ModelBlockResult result = ModelSync(EncodeTextLines(c.hosts), u"corp", c.list);
    ASSERT_EQ(BlockRefusal::kNone, result.refusal);
    EXPECT_EQ(c.after, result.lines);
  }
}

TEST(BlockModel, RefusesWhatTheRulesRefuse) {
  const std::string begin = "# >>> quarnel corp 000000000000 >>>\r\n";
  const std::string end = "# <<< quarnel corp <<<\r\n";
  const std::string dev_begin = "# >>> quarnel dev 000000000000 >>>\r\n";
  const std::string dev_end = "# <<< quarnel dev <<<\r\n";
  struct Case {
    const char* why;
    std::optional<std::string> hosts, list;
    BlockRefusal refusal;
  };
  const Case cases[] = {
      {"no list", "", std::nullopt, BlockRefusal::kListUnreadable},
      {"list not UTF-8", "", "1.1.1.1 \xFF", BlockRefusal::kListUnreadable},
      {"no entry", "", "# c\r\n", BlockRefusal::kList},
      {"twice in a family", "", "1.1.1.1 a\r\n2.2.2.2 A", BlockRefusal::kList},
      {"ipv4 tail", "", "::ffff:1.2.3.4 a", BlockRefusal::kList},
      {"marker in the list", "", "1.1.1.1 a\r\n# <<< quarnel x <<<", BlockRefusal::kList},
      {"HOSTS not UTF-8", "\xFF", "1.1.1.1 a", BlockRefusal::kHostsUnreadable},
      {"begin alone", begin, "1.1.1.1 a", BlockRefusal::kMarkers},
      {"near-marker of the tag", "#>>>QUARNEL Corp\r\n", "1.1.1.1 a", BlockRefusal::kMarkers},
      {"near-marker of no tag", "# <<< quarnel >>>\r\n", "1.1.1.1 a", BlockRefusal::kMarkers},
      {"inside another", dev_begin + begin + end + dev_end, "1.1.1.1 a", BlockRefusal::kMarkers},
      {"across another", begin + dev_begin + end + dev_end, "1.1.1.1 a", BlockRefusal::kMarkers},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(c.refusal, ModelSync(c.hosts, u"corp", c.list).refusal);
  }
  // A near-marker of another tag refuses that tag alone; the same name in both families is fine.
  EXPECT_EQ(BlockRefusal::kNone,
            ModelSync("#>>> quarnel dev\r\n", u"corp", "1.1.1.1 a\n::1 a").refusal);
  EXPECT_EQ(BlockRefusal::kMarkers, ModelUntag(begin + begin + end, u"CORP").refusal);
}

TEST(BlockModel, UntagsTheBlockAndWritesNothingWithoutOne) {
  const Lines mine = {u"# mine"};
  const ModelBlockResult removed =
      ModelUntag(EncodeTextLines(Join({mine, Block(u"corp", {u"1.1.1.1 a"}), mine})), u"CORP");
  EXPECT_EQ(Join({mine, mine}), removed.lines);
  EXPECT_EQ(1u, removed.removed);
  EXPECT_FALSE(ModelUntag("# mine\n", u"corp").lines.has_value());
  EXPECT_EQ(BlockRefusal::kHostsUnreadable, ModelUntag(std::nullopt, u"corp").refusal);
}

}  // namespace
}  // namespace quarnel::test

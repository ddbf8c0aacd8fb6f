// Cached and CachedPeek: lazy decoding, replay from the record, look-ahead,
// re-basing, and invalid UTF-8.
#include <gtest/gtest.h>

#include "util/cached.h"

namespace glyphmend::detail {
namespace {

TEST(Cached, DecodesLazilyAndReplaysTheRecord) {
  Cached c("a\xC3\xA9z");
  EXPECT_TRUE(c.record().empty());
  EXPECT_EQ(c.next(), U'a');
  EXPECT_EQ(c.record().size(), 1u);
  EXPECT_EQ(c.next(), U'\u00E9');
  EXPECT_EQ(c.read_index(), 2u);
  // Moving the index back makes the next read come from the record, which therefore stays at two
  // entries; decoding resumes once the index passes its end.
  c.set_read_index(1);
  EXPECT_EQ(c.next(), U'\u00E9');  // from the record
  EXPECT_EQ(c.record().size(), 2u);
  EXPECT_EQ(c.next(), U'z');
  EXPECT_EQ(c.next(), std::nullopt);
  // Reading at the end can be repeated and records nothing, so the record stays at three entries.
  EXPECT_EQ(c.next(), std::nullopt);
  EXPECT_EQ(c.record().size(), 3u);
  c.rewind();
  EXPECT_EQ(c.next(), U'a');
}

TEST(Cached, RebaseForgetsTheRecord) {
  Cached c("abc");
  c.next();
  c.next();
  // The new source starts at b, and the index counts from there, so it returns to 0.
  c.rebase(std::string_view("abc").substr(1));
  EXPECT_TRUE(c.record().empty());
  EXPECT_EQ(c.read_index(), 0u);
  EXPECT_EQ(c.next(), U'b');
}

TEST(Cached, InvalidBytesDecodeAsReplacementPerMaximalSubpart) {
  // The literal is split because a hex escape takes as many hex digits as follow, and the a would
  // become part of \x81.
  Cached c("\xE3\x81"
           "a\xFF");
  EXPECT_EQ(c.next(), U'\uFFFD');  // E3 81: one maximal subpart
  // The a cannot continue E3 81, so it ends the bad sequence and must be decoded itself.
  EXPECT_EQ(c.next(), U'a');
  EXPECT_EQ(c.next(), U'\uFFFD');
  EXPECT_EQ(c.next(), std::nullopt);
}

TEST(CachedPeek, YieldsPairsAndRecordsTheLookAhead) {
  CachedPeek p("hi!");
  auto a = p.next();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->first, U'h');
  EXPECT_EQ(a->second, U'i');
  EXPECT_EQ(p.read_index(), 1u);
  EXPECT_EQ(p.record().size(), 2u);  // the look-ahead is recorded, not consumed
  auto b = p.next();
  EXPECT_EQ(b->first, U'i');
  EXPECT_EQ(b->second, U'!');
  auto c = p.next();
  EXPECT_EQ(c->first, U'!');
  // The last character still comes as a pair, with an empty second half; only the call after it
  // returns nothing.
  EXPECT_EQ(c->second, std::nullopt);
  EXPECT_EQ(p.next(), std::nullopt);
  p.rewind();
  EXPECT_EQ(p.next()->first, U'h');
  EXPECT_EQ(p.record().size(), 3u);  // replayed, not decoded again
}

TEST(CachedPeek, EmptySource) {
  CachedPeek p("");
  EXPECT_EQ(p.next(), std::nullopt);
}

}  // namespace
}  // namespace glyphmend::detail

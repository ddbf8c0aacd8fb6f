// The leetspeak table: the expression texts, the compile settings, the
// lengths of leftmost-first matches, and the two aids the matcher relies on
// (first-byte sets and the unanchored search), each checked against the
// engine running the expressions as written.
#include <gtest/gtest.h>
#include <re2/re2.h>

#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "leetspeak/leetspeak.h"

namespace glyphmend::detail::leetspeak {
namespace {

int slot_of(char letter) { return letter - 'a'; }

// Runs first in this executable: concurrent first users share one build.
TEST(Leetspeak, ConcurrentFirstUseBuildsOneTable) {
  std::vector<const re2::RE2*> seen(8);
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) threads.emplace_back([&seen, i] { seen[i] = REGEXES[slot_of('h')]; });
  for (auto& t : threads) t.join();
  for (const auto* p : seen) EXPECT_EQ(p, seen[0]);
  EXPECT_NE(seen[0], nullptr);
}

TEST(Leetspeak, ExpressionLengthsAndEmptySlots) {
  // Byte counts of the designed expressions; c and s have none.
  const std::pair<char, std::size_t> lengths[] = {
      {'a', 22}, {'b', 50}, {'c', 0},  {'d', 109}, {'e', 15}, {'f', 34},  {'g', 21}, {'h', 80}, {'i', 5},
      {'j', 43}, {'k', 71}, {'l', 34}, {'m', 216}, {'n', 78}, {'o', 22},  {'p', 39}, {'q', 34}, {'r', 40},
      {'s', 0},  {'t', 44}, {'u', 104}, {'v', 73}, {'w', 89}, {'x', 19}, {'y', 4},  {'z', 25},
  };
  for (const auto& [letter, length] : lengths) {
    EXPECT_EQ(expression(slot_of(letter)).size(), length) << letter;
    if (length == 0) {
      EXPECT_EQ(REGEXES[slot_of(letter)], nullptr) << letter;
      EXPECT_TRUE(prefixes()[slot_of(letter)].first().empty()) << letter;
    } else {
      EXPECT_EQ(expression(slot_of(letter)).front(), '^') << letter;
    }
  }
  // Spot checks of the backslashes, which raw literals must keep.
  EXPECT_EQ(expression(slot_of('a')), std::string_view("^(?:\\/-*\\\\|[\\[\\(\\{<]L)"));
  EXPECT_EQ(expression(slot_of('y')), std::string_view("^`\\/"));
  EXPECT_EQ(expression(slot_of('i')), std::string_view("^\\]\\["));
}

TEST(Leetspeak, CompileSettings) {
  for (int slot = 0; slot < kSlots; ++slot) {
    const re2::RE2* re = REGEXES[slot];
    if (!re) continue;
    EXPECT_TRUE(re->ok()) << slot;
    EXPECT_EQ(re->pattern(), expression(slot)) << slot;
    const RE2::Options& o = re->options();
    EXPECT_EQ(o.encoding(), RE2::Options::EncodingLatin1) << slot;
    EXPECT_TRUE(o.case_sensitive()) << slot;
    EXPECT_FALSE(o.longest_match()) << slot;
    EXPECT_FALSE(o.log_errors()) << slot;
    EXPECT_FALSE(o.posix_syntax()) << slot;
    EXPECT_EQ(o.max_mem(), 83886080) << slot;
  }
}

struct RunCase {
  char letter;
  std::string_view input;
  std::optional<std::size_t> length;
};

TEST(Leetspeak, AnchoredRuns) {
  const RunCase cases[] = {
      // h: stroke, dash-like run, stroke; or }{.
      {'h', "|-|", 3},
      {'h', "}{", 2},
      {'h', "|--|", 4},
      {'h', "|-|e", 3},
      {'h', "||", std::nullopt},
      // n: its three alternatives.
      {'n', "/", 1},
      {'n', "/ ", 1},
      {'n', "/v", 2},
      {'n', "|\\|", 3},
      // m: rn and nn.
      {'m', "rn", 2},
      {'m', "nn", 2},
      {'m', "rm", std::nullopt},
      // w: doubled v and u; the negated class takes one byte only.
      {'w', "vv", 2},
      {'w', "uu", 2},
      {'w', "\\\xE3\x81\x82/", std::nullopt},
      {'w', "\\x/", std::nullopt},
      {'w', "\\a/", 3},
      // Leftmost-first: the second alternative of w takes all three bytes.
      {'w', "\\N/", 3},
      {'w', "\\N", 2},
      // i and y accept one form each.
      {'i', "][", 2},
      {'i', "[]", std::nullopt},
      {'y', "`/", 2},
      {'y', "'/", std::nullopt},
      // Case: e accepts both c and C, a only an uppercase L.
      {'e', "c-", 2},
      {'e', "C--", 3},
      {'a', "[L", 2},
      {'a', "[l", std::nullopt},
      {'a', "/\\", 2},
      {'a', "/--\\", 4},
      // d: c followed by l.
      {'d', "cl", 2},
      {'d', "Cl", std::nullopt},
      // Greedy quantifiers.
      {'t', "--|--x", 5},
      {'t', "-|", std::nullopt},
      {'z', "~/__", 4},
      {'z', "7_", 2},
      {'j', ",__|", 4},
      {'j', "_|", 2},
      // Only at the start of the given bytes.
      {'h', " |-|", std::nullopt},
      {'n', "x/", std::nullopt},
  };
  for (const RunCase& c : cases) {
    EXPECT_EQ(run_anchored(slot_of(c.letter), c.input), c.length) << c.letter << " on " << c.input;
    // Every form is found only at the first byte given, never one byte later.
    if (c.length) {
      EXPECT_EQ(run_anchored(slot_of(c.letter), std::string(" ").append(c.input)), std::nullopt) << c.letter;
    }
  }
}

// Every byte that occurs in some expression, and a few that occur in none.
std::vector<char> alphabet() {
  std::set<char> bytes;
  for (int slot = 0; slot < kSlots; ++slot)
    for (char c : expression(slot)) bytes.insert(c);
  for (char c : {'x', 'X', 'a', '\xE3', '\x80', '\n', '\0'}) bytes.insert(c);
  return {bytes.begin(), bytes.end()};
}

// Continuations: every string of up to two bytes over the alphabet, and every
// string of three bytes over the characters that the expressions repeat or
// chain (strokes, dashes, low lines, slashes), so that each alternative of
// every expression has a completing continuation.
std::vector<std::string> continuations() {
  std::vector<std::string> out{""};
  const std::vector<char> a = alphabet();
  for (char x : a) {
    out.emplace_back(1, x);
    for (char y : a) out.push_back(std::string{x, y});
  }
  const std::string_view chain = "|-_/\\~+v";
  for (char x : chain)
    for (char y : chain)
      for (char z : chain) out.push_back(std::string{x, y, z});
  return out;
}

TEST(Leetspeak, FirstByteSetsAgreeWithTheEngine) {
  const std::vector<std::string> conts = continuations();
  for (int slot = 0; slot < kSlots; ++slot) {
    if (!REGEXES[slot]) continue;
    for (int b = 0; b < 256; ++b) {
      bool engine_matches = false;
      for (const std::string& c : conts) {
        if (run_anchored(slot, std::string(1, char(b)) + c)) {
          engine_matches = true;
          break;
        }
      }
      EXPECT_EQ(prefixes()[slot].first().test(std::uint8_t(b)), engine_matches)
          << "slot " << char('a' + slot) << ", byte " << b;
      EXPECT_EQ(prefixes()[slot].single(std::uint8_t(b)), run_anchored(slot, std::string(1, char(b))) == 1u)
          << "slot " << char('a' + slot) << ", byte " << b;
    }
  }
}

// The two-byte filter: for every first byte of the alphabet and every second
// byte value, the engine finds a match beginning with the pair (under some
// continuation) exactly when the filter lets the pair through.
TEST(Leetspeak, TwoBytePrefixesAgreeWithTheEngine) {
  const std::vector<char> a = alphabet();
  std::vector<std::string> conts{""};
  for (char x : a) conts.emplace_back(1, x);
  const std::string_view chain = "|-_/\\~+v";
  for (char x : chain)
    for (char y : chain) conts.push_back(std::string{x, y});
  for (int slot = 0; slot < kSlots; ++slot) {
    if (!REGEXES[slot]) continue;
    const Prefixes& p = prefixes()[slot];
    for (char x : a) {
      for (int y = 0; y < 256; ++y) {
        const std::string pair{x, char(y)};
        bool engine_matches = false;
        for (const std::string& c : conts) {
          const auto n = run_anchored(slot, pair + c);
          if (n && *n >= 2) {
            engine_matches = true;
            break;
          }
        }
        const auto* bytes = reinterpret_cast<const unsigned char*>(pair.data());
        const bool filter = p.first().test(std::uint8_t(x)) && p.second(std::uint8_t(x)).test(std::uint8_t(y));
        EXPECT_EQ(filter, engine_matches) << "slot " << char('a' + slot) << ", bytes " << int(std::uint8_t(x)) << " "
                                          << y;
        // may_match never rules out what the engine matches.
        if (run_anchored(slot, pair)) {
          EXPECT_TRUE(p.may_match(bytes, 2));
        }
        if (run_anchored(slot, pair.substr(0, 1))) {
          EXPECT_TRUE(p.may_match(bytes, 1));
        }
      }
    }
  }
}

TEST(Leetspeak, AnalysisOfTheSyntax) {
  const Analysis n = analyse(expression(slot_of('n')));
  EXPECT_TRUE(n.ok);
  EXPECT_FALSE(n.nullable);
  // Both anchors of n go, the circumflex inside m's class stays.
  EXPECT_EQ(n.unanchored.find('^'), std::string::npos);
  EXPECT_NE(analyse(expression(slot_of('m'))).unanchored.find("[n1^]"), std::string::npos);
  // An anchor after a consumed byte, or inside a repetition, cannot be dropped.
  EXPECT_FALSE(analyse("a^b").ok);
  EXPECT_FALSE(analyse("(?:^a)+").ok);
  // Syntax outside the expressions' own is refused rather than guessed at.
  EXPECT_FALSE(analyse("[a-z]").ok);
  EXPECT_FALSE(analyse("a.b").ok);
  EXPECT_FALSE(analyse("a*?").ok);
  EXPECT_TRUE(analyse("x*").nullable);
  EXPECT_FALSE(analyse("x{2}").nullable);
}

// search() must report exactly the first position from which an anchored run
// matches; the matcher skips every position before it.
TEST(Leetspeak, SearchFindsTheFirstAnchoredMatch) {
  const std::string_view units = "|-_/\\~+()[]{}<>!17ilLjJTcCnrvVuUNoO0=`?2z,. x";
  const std::uint32_t base_seed = std::random_device{}();
  for (int trial = 0; trial < 3000; ++trial) {
    const std::uint32_t seed = base_seed + std::uint32_t(trial);
    std::mt19937 rng(seed);
    std::string text;
    const int len = std::uniform_int_distribution<int>(0, 16)(rng);
    for (int i = 0; i < len; ++i) text += units[std::uniform_int_distribution<std::size_t>(0, units.size() - 1)(rng)];
    for (int slot = 0; slot < kSlots; ++slot) {
      if (!REGEXES[slot]) continue;
      std::optional<std::size_t> first;
      for (std::size_t q = 0; q < text.size() && !first; ++q)
        if (run_anchored(slot, std::string_view(text).substr(q))) first = q;
      ASSERT_EQ(search(slot, text), first) << "seed " << seed << ", slot " << char('a' + slot) << ", text " << text;
    }
  }
}

}  // namespace
}  // namespace glyphmend::detail::leetspeak

// Matcher throughput: miss-scans and multi-word searches over chat-like cured
// text, and worst-case haystacks made of one long run of a leetspeak stroke.
//
// Figures are nanoseconds per haystack byte. Each one is printed at the end
// as a ratio against a loop that only decodes the same UTF-8 in the same run
// (the machine is shared; absolute times drift, ratios much less). The
// worst-case runs are printed with their growth from the smallest size: a
// linear matcher keeps ns/byte flat as the haystack grows.
//
// Run: build/bench/match_bench --benchmark_repetitions=5
//        --benchmark_report_aggregates_only=true [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "glyphmend/cured_string.h"
#include "leetspeak/leetspeak.h"
#include "similar/matcher.h"
#include "util/utf8.h"

namespace {

using glyphmend::CuredString;
using glyphmend::detail::Matcher;

// Lowercase chat lines, as the cure leaves them: words, digits, a little
// punctuation and the odd non-ASCII character that had no look-alike.
std::string chat_text(std::size_t size) {
  static const char* words[] = {
      "hey", "lol", "what", "are", "you", "doing", "tonight", "i", "think", "it's", "fine", "ok", "gg", "nice",
      "play", ":)", "brb", "...", "see", "ya", "later", "haha", "when", "is", "the", "stream", "link", "pls",
      "send", "me", "that", "clip", "was", "insane", "lmao", "idk", "tbh", "kinda", "weird", "good", "night",
      "everyone", "<3", "xd", "2", "10", "wait", "really?", "no", "way!", "we", "won", "again", "lets", "go",
      "who", "wants", "to", "join", "voice", "chat", "in", "5", "min", "\xE2\x80\x94", "\xE3\x81\x82"};
  std::mt19937 rng(42);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(words) - 1);
  std::uniform_int_distribution<int> line_len(3, 12);
  std::string out;
  while (out.size() < size) {
    for (int n = line_len(rng); n > 0; --n) {
      out += words[pick(rng)];
      out += ' ';
    }
    out.back() = '\n';
  }
  // Cut on a code point boundary.
  while (out.size() > size) out.pop_back();
  while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80) out.pop_back();
  if (!out.empty() && static_cast<unsigned char>(out.back()) >= 0xC0) out.pop_back();
  return out;
}

void decode_loop(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    std::uint32_t sum = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
      const auto d = glyphmend::detail::decode(p, end);
      sum += d.code;
      p += d.len;
    }
    benchmark::DoNotOptimize(sum);
  }
}

void set_counters(benchmark::State& state, std::size_t bytes) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["bytes"] = static_cast<double>(bytes);
}

// Words that start with letters whose leetspeak forms begin with common
// letters (h: i l j; d: c i l; k, m, u, w, ...) as well as rare ones (z).
const char* kMissWords[] = {"hippo", "knife", "dumbo", "zebra", "quirk"};

const std::vector<std::string_view>& fifty_words() {
  static const std::vector<std::string_view> w = {
      "idiot", "stupid", "dumb", "loser", "noob", "trash", "shut", "hate", "kill", "die", "ugly", "fat",
      "jerk", "moron", "clown", "weirdo", "freak", "creep", "liar", "cheat", "spam", "scam", "bot", "hack",
      "toxic", "rage", "quit", "report", "ban", "mute", "kick", "block", "troll", "bait", "fake", "fraud",
      "thief", "snake", "rat", "pig", "dog", "cow", "worm", "slug", "bug", "crap", "junk", "garbage",
      "useless", "pathetic"};
  return w;
}

void BM_Decode(benchmark::State& state) {
  const std::string text = chat_text(state.range(0));
  decode_loop(state, text);
  set_counters(state, text.size());
}

void BM_ContainsMiss(benchmark::State& state) {
  const CuredString s = glyphmend::detail::make_cured_string(chat_text(state.range(0)));
  const char* word = kMissWords[state.range(1)];
  if (s.contains(word)) {
    state.SkipWithError("the word occurs");
    return;
  }
  state.SetLabel(word);
  for (auto _ : state) benchmark::DoNotOptimize(s.contains(word));
  set_counters(state, s.size());
}

void BM_FindMultiple50(benchmark::State& state) {
  const CuredString s = glyphmend::detail::make_cured_string(chat_text(state.range(0)));
  const auto& words = fifty_words();
  state.SetLabel(std::to_string(s.find_multiple(words).size()) + " ranges");
  for (auto _ : state) benchmark::DoNotOptimize(s.find_multiple(words));
  // Per haystack byte and per word: 50 scans of the text.
  set_counters(state, s.size() * words.size());
}

struct WorstCase {
  const char* name;
  char run;
  const char* pattern;
};
const WorstCase kWorst[] = {
    {"hyphens/test", '-', "test"}, {"tildes/test", '~', "test"},  {"bars/hello", '|', "hello"},
    {"bars/test", '|', "test"},    {"parens/eel", '(', "eel"},    {"brackets/kite", '[', "kite"},
    {"braces/kite", '{', "kite"},  {"hyphens/hello", '-', "hello"}, {"lowlines/jet", '_', "jet"},
    {"hyphens/zoo", '-', "zoo"},
};

void BM_WorstCase(benchmark::State& state) {
  const WorstCase& w = kWorst[state.range(1)];
  const CuredString s = glyphmend::detail::make_cured_string(std::string(state.range(0), w.run));
  state.SetLabel(w.name);
  for (auto _ : state) benchmark::DoNotOptimize(s.find(w.pattern));
  set_counters(state, s.size());
}

// What the plain definition costs on the same kind of input: the letter's
// expression run anchored at every position of a run of hyphens.
void BM_PlainAnchoredRuns(benchmark::State& state) {
  const std::string text(state.range(0), '-');
  const int slot = 't' - 'a';
  for (auto _ : state) {
    std::size_t hits = 0;
    for (std::size_t q = 0; q < text.size(); ++q)
      hits += glyphmend::detail::leetspeak::run_anchored(slot, std::string_view(text).substr(q)).has_value();
    benchmark::DoNotOptimize(hits);
  }
  state.SetLabel("hyphens/t");
  set_counters(state, text.size());
}

BENCHMARK(BM_Decode)->Arg(64)->Arg(1 << 10)->Arg(64 << 10);
BENCHMARK(BM_ContainsMiss)->ArgsProduct({{64, 1 << 10, 64 << 10}, {0, 1, 2, 3, 4}});
BENCHMARK(BM_FindMultiple50)->Arg(1 << 10)->Arg(64 << 10);
BENCHMARK(BM_WorstCase)->ArgsProduct({{1 << 10, 16 << 10, 256 << 10, 1 << 20}, benchmark::CreateDenseRange(0, 9, 1)});
BENCHMARK(BM_PlainAnchoredRuns)->Arg(1 << 10)->Arg(4 << 10)->Arg(16 << 10);

// Prints each figure against the decode loop of the same size, and each
// worst case against its own smallest size.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      // With --benchmark_repetitions, only the median of each case counts.
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
      const auto it = r.counters.find("bytes");
      if (it == r.counters.end() || r.time_unit != benchmark::kNanosecond) continue;
      rows_.push_back({r.benchmark_name(), r.report_label, r.GetAdjustedRealTime() / it->second.value});
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::map<std::string, double> decode;  // by size argument
    std::printf("\n%-36s %-16s %10s %10s\n", "benchmark", "label", "ns/byte", "ratio");
    std::map<std::string, double> first_of_case;
    for (Row& row : rows_) {
      if (const auto cut = row.name.find("_median"); cut != std::string::npos) row.name.erase(cut);
    }
    for (const Row& row : rows_)
      if (row.name.rfind("BM_Decode/", 0) == 0) decode[row.name.substr(10)] = row.ns;
    for (const Row& row : rows_) {
      const std::string size = row.name.substr(row.name.find('/') + 1, row.name.find('/', row.name.find('/') + 1) -
                                                                           row.name.find('/') - 1);
      std::string ratio;
      if (row.name.rfind("BM_WorstCase", 0) == 0 || row.name.rfind("BM_Plain", 0) == 0) {
        auto [it, fresh] = first_of_case.emplace(row.label, row.ns);
        ratio = fresh ? std::string("growth 1.00") : std::string("growth ").append(format(row.ns / it->second));
      } else if (decode.count(size)) {
        ratio = std::string("x").append(format(row.ns / decode[size])).append(" decode");
      }
      std::printf("%-36s %-16s %10.3f %s\n", row.name.c_str(), row.label.c_str(), row.ns, ratio.c_str());
    }
  }

 private:
  struct Row {
    std::string name, label;
    double ns;
  };
  static std::string format(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
  }
  std::vector<Row> rows_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
}

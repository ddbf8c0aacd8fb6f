// Cost of hostile input: every stage of cure() and of the CuredString
// operations on texts of 1 KB, 64 KB and 1 MB built for its worst case, next
// to plain text of the same size in the same run.
//
// Approach: each case is a generator of a text of about n bytes and an
// operation on it. Time is the CPU time per input byte; memory is the peak of
// the bytes allocated through operator new during one call (this binary
// replaces the global operator new and delete with counting versions built
// on malloc_usable_size), less what was live before the call, per input
// byte. The leetspeak table is built once before anything is measured, so
// its one-time allocations are not charged to the first case. At the end a
// summary prints, per case and size, the time per byte and the peak per
// byte as ratios against the "plain" case of the same group and size, and
// the growth of the time per byte from 1 KB to 1 MB; a stage that grows
// faster than linearly shows as a growth far above that of its plain case.
//
// Groups and cases:
//   cure      plain: prose of Latin and Hebrew words with numbers (bidi on)
//             ascii: English prose (the ASCII fast path), for reference
//             embeddings: nested RLE/LRE that are never closed, past 125
//             pops: PDF and PDI floods with nothing to pop
//             isolates: nested RLI/LRI/FSI never closed, past 125
//             isolate_pairs: RLI x PDI repeated (one sequence per isolate)
//             brackets_nested: 62 openers, long mixed content, 62 closers
//             brackets_flood: an R letter then opening brackets, then closers
//             bracket_pairs: one bracket pair every three bytes
//             weak_runs: ET runs before EN, CS and ES among BN runs, AN
//             separators: one long run of a single separator (WS, then S)
//             l2_alternating: level 124 then alternating L and R letters,
//                             so L2 reverses runs at 125 levels
//             multi_letter: every character cures to a multi-letter text
//             nobidi_multi: the same with disableBidi
//   match     plain: find("hello") in English prose
//             leet_starts: find of every leetspeak letter over runs of the
//                          bytes those expressions begin with
//             separator_run: find("hello") over h followed by one separator run
//             restarts: find("hhhhx") over a run of h (every attempt fails late)
//             multiple: find_multiple of ab, ba, aba and b over abab...
//             multiple_32: find_multiple of 32 patterns matching every other byte
//   replace   plain / many: replace and censor of "ab" in prose or in abab...
//
//   build/bench/hostile_bench --benchmark_min_time=0.2
// Tested by running it; it asserts nothing.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "glyphmend/cured_string.h"
#include "util/utf8.h"

// ---- allocation accounting ------------------------------------------------

namespace {
std::size_t g_live = 0;
std::size_t g_peak = 0;

void* counted_alloc(std::size_t n) {
  void* p = std::malloc(n == 0 ? 1 : n);
  if (p == nullptr) throw std::bad_alloc();
  g_live += malloc_usable_size(p);
  g_peak = std::max(g_peak, g_live);
  return p;
}
void counted_free(void* p) noexcept {
  if (p == nullptr) return;
  g_live -= malloc_usable_size(p);
  std::free(p);
}
}  // namespace

void* operator new(std::size_t n) { return counted_alloc(n); }
void* operator new[](std::size_t n) { return counted_alloc(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return counted_alloc(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return counted_alloc(n);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { counted_free(p); }
void operator delete[](void* p) noexcept { counted_free(p); }
void operator delete(void* p, std::size_t) noexcept { counted_free(p); }
void operator delete[](void* p, std::size_t) noexcept { counted_free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { counted_free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { counted_free(p); }

namespace {

using glyphmend::CuredString;
using glyphmend::Options;

constexpr std::uint32_t kRetain = (1u << 5) | (1u << 6);  // retainHebrew, retainArabic
constexpr std::uint32_t kDisableBidi = 1u << 1;

// ---- texts -----------------------------------------------------------------

std::string repeat(std::string_view unit, std::size_t n) {
  std::string out;
  out.reserve(n + unit.size());
  while (out.size() < n) out += unit;
  return out;
}

std::string times(std::string_view unit, std::size_t k) {
  std::string out;
  for (std::size_t i = 0; i < k; ++i) out += unit;
  return out;
}

const std::string kLRE = "\u202A", kRLE = "\u202B", kPDF = "\u202C";
const std::string kLRI = "\u2066", kRLI = "\u2067", kFSI = "\u2068", kPDI = "\u2069";
const std::string kAlef = "\u05D0", kBet = "\u05D1", kArabic = "\u0627";

const char* kProse =
    "All human beings are born free and equal in dignity and rights. They are endowed with reason and "
    "conscience and should act towards one another in a spirit of brotherhood, hello world 1948. ";

struct Case {
  std::string group;
  std::string name;
  std::function<std::string(std::size_t)> make;
  // Runs the measured operation once on a prepared input.
  std::function<void(const std::string& text, const CuredString& cured)> run;
  Options options{};  // for preparing `cured`
};

std::string plain_mixed(std::size_t n) {
  return repeat("The word " + kAlef + kBet + " " + kAlef + " means 12 things, " + kBet + kAlef + " (" + kArabic +
                    ") too. ",
                n);
}

std::string embeddings(std::size_t n) { return repeat(kRLE + kAlef + kLRE + "a", n); }
std::string pops(std::size_t n) { return repeat(kPDF + "a" + kPDI + kAlef + kRLE, n); }
std::string isolates(std::size_t n) { return repeat(kRLI + kAlef + kLRI + "a" + kFSI + "1", n); }
std::string isolate_pairs(std::size_t n) { return repeat("a" + kRLI + "b" + kAlef + kPDI, n); }
std::string brackets_nested(std::size_t n) {
  return repeat(kAlef + times("(", 62) + times("a " + kBet + " 1 ", 40) + times(")", 62), n);
}
std::string bracket_pairs(std::size_t n) { return repeat(kAlef + "(a)[" + kBet + "]", n); }
std::string brackets_flood(std::size_t n) {
  const std::size_t half = n / 2;
  return kAlef + times("(", half) + times(")", n - half);
}
std::string weak_runs(std::size_t n) {
  return repeat(kAlef + "$$$$%%%%1" + ",\u00AD\u00AD\u00AD\u00AD1+\u00AD\u00AD2" + kArabic + "\u0661,\u0662", n);
}
std::string separators(std::size_t n) {
  const std::size_t half = n / 2;
  return kAlef + std::string(half, ' ') + "a" + std::string(n - half, '\x0B') + kAlef;
}
std::string l2_alternating(std::size_t n) {
  std::string prefix = "a";
  for (int i = 0; i < 62; ++i) prefix += kRLE + kLRE;  // level 124
  return prefix + repeat("a" + kAlef, n > prefix.size() ? n - prefix.size() : 0);
}
std::string multi_letter(std::size_t n) {
  return repeat("\U0001D159\u00BC\u00BD\u00BE\U0001F19C\u2167\u247D\u2122\u3392", n);
}
std::string ascii_prose(std::size_t n) { return repeat(kProse, n); }
std::string leet_starts(std::size_t n) {
  // Runs of the first bytes of the leetspeak expressions, each run long.
  std::string out;
  const char* starts = "|([{\\/-~_<>7!:";
  while (out.size() < n) {
    for (const char* c = starts; *c != 0 && out.size() < n; ++c) out += std::string(512, *c);
  }
  out.resize(n);
  return out;
}
std::string separator_run(std::size_t n) {
  std::string out(n + 2, '.');
  out.front() = 'h';
  out.back() = 'x';
  return out;
}
std::string h_run(std::size_t n) { return std::string(n, 'h'); }
std::string abab(std::size_t n) { return repeat("ab", n); }

void run_cure(const std::string& text, Options options) {
  auto r = glyphmend::cure(text, options);
  benchmark::DoNotOptimize(r);
}

std::vector<Case> cases() {
  std::vector<Case> c;
  const auto cure_case = [&](const char* name, std::function<std::string(std::size_t)> make,
                             std::uint32_t bits = kRetain) {
    c.push_back({"cure", name, std::move(make),
                 [bits](const std::string& t, const CuredString&) { run_cure(t, Options{bits}); }});
  };
  cure_case("plain", plain_mixed);
  cure_case("ascii", ascii_prose);
  cure_case("embeddings", embeddings);
  cure_case("pops", pops);
  cure_case("isolates", isolates);
  cure_case("isolate_pairs", isolate_pairs);
  cure_case("brackets_nested", brackets_nested);
  cure_case("brackets_flood", brackets_flood);
  cure_case("bracket_pairs", bracket_pairs);
  cure_case("weak_runs", weak_runs);
  cure_case("separators", separators);
  cure_case("l2_alternating", l2_alternating);
  cure_case("multi_letter", multi_letter, 0);
  cure_case("nobidi_multi", multi_letter, kDisableBidi);

  const auto find = [](std::string pattern) {
    return [pattern](const std::string&, const CuredString& s) {
      auto m = s.find(pattern);
      benchmark::DoNotOptimize(m);
    };
  };
  c.push_back({"match", "plain", ascii_prose, find("hello"), Options{}});
  c.push_back({"match", "leet_starts", leet_starts,
               [](const std::string&, const CuredString& s) {
                 for (char letter : std::string_view("abdefghijklmnopqrtuvwxyz")) {
                   auto m = s.find(std::string_view(&letter, 1));
                   benchmark::DoNotOptimize(m);
                 }
               },
               Options{}});
  c.push_back({"match", "leet_starts_word", leet_starts, find("hello world"), Options{}});
  c.push_back({"match", "separator_run", separator_run, find("hello"), Options{}});
  c.push_back({"match", "restarts", h_run, find("hhhhx"), Options{}});
  c.push_back({"match", "multiple", abab,
               [](const std::string&, const CuredString& s) {
                 const std::string_view ps[] = {"ab", "ba", "aba", "b"};
                 auto r = s.find_multiple(ps);
                 benchmark::DoNotOptimize(r);
               },
               Options{}});

  c.push_back({"match", "multiple_32", abab,
               [](const std::string&, const CuredString& s) {
                 // 32 patterns that each match at every other byte.
                 std::vector<std::string_view> ps;
                 for (int i = 0; i < 16; ++i) {
                   ps.push_back("a");
                   ps.push_back("B");
                 }
                 auto r = s.find_multiple(ps);
                 benchmark::DoNotOptimize(r);
               },
               Options{}});

  const auto edit = [](std::string_view which) {
    return [which](const std::string&, const CuredString& s) {
      CuredString copy = s;
      if (which == "replace") copy.replace("ab", "xyz");
      else copy.censor("ab", U'\u2588');
      benchmark::DoNotOptimize(copy);
    };
  };
  c.push_back({"replace", "plain", ascii_prose, edit("replace"), Options{}});
  c.push_back({"replace", "many", abab, edit("replace"), Options{}});
  c.push_back({"censor", "plain", ascii_prose, edit("censor"), Options{}});
  c.push_back({"censor", "many", abab, edit("censor"), Options{}});
  return c;
}

struct Result {
  double ns_per_byte = 0;
  double peak_per_byte = 0;
};
std::map<std::string, std::map<std::size_t, Result>> g_results;  // "group/name" -> size -> result
std::map<std::string, std::size_t> g_size_of_run;                // benchmark name -> size

class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      const std::string name = run.benchmark_name();
      const std::size_t slash = name.rfind('/');
      const std::string key = name.substr(0, slash);
      // Results are keyed by the nominal size; time and memory are divided by the actual one.
      const std::size_t nominal = std::stoul(name.substr(slash + 1));
      const std::size_t size = g_size_of_run[name];
      const auto peak = run.counters.find("peak_per_byte");
      Result& r = g_results[key][nominal];
      r.ns_per_byte = run.GetAdjustedCPUTime() / static_cast<double>(size);  // time unit: ns
      r.peak_per_byte = peak == run.counters.end() ? 0 : static_cast<double>(peak->second);
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-26s %9s %10s %10s %10s %10s %10s %10s  %s\n", "case (vs plain of group)", "size", "ns/B",
                "x plain", "peak B/B", "x plain", "ns/B@1MB", "", "growth 1KB->1MB (plain)");
    for (const auto& [key, by_size] : g_results) {
      const std::string group = key.substr(0, key.find('/'));
      const auto plain = g_results.find(group + "/plain");
      for (const auto& [size, r] : by_size) {
        double t_ratio = 0, m_ratio = 0;
        if (plain != g_results.end() && plain->second.count(size)) {
          const Result& p = plain->second.at(size);
          t_ratio = r.ns_per_byte / p.ns_per_byte;
          m_ratio = p.peak_per_byte > 0 ? r.peak_per_byte / p.peak_per_byte : 0;
        }
        std::printf("%-26s %9zu %10.2f %10.2f %10.2f %10.2f\n", key.c_str(), size, r.ns_per_byte, t_ratio,
                    r.peak_per_byte, m_ratio);
      }
      if (by_size.size() >= 2) {
        const double growth = by_size.rbegin()->second.ns_per_byte / by_size.begin()->second.ns_per_byte;
        double plain_growth = 0;
        if (plain != g_results.end() && plain->second.size() >= 2)
          plain_growth = plain->second.rbegin()->second.ns_per_byte / plain->second.begin()->second.ns_per_byte;
        std::printf("%-26s growth of ns/B from smallest to largest: %.2f (plain %.2f)\n", key.c_str(), growth,
                    plain_growth);
      }
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  // Build the leetspeak table (and any other lazily built state) first.
  {
    auto warm = glyphmend::cure("hello |-| w0rld", Options{});
    if (warm.ok()) {
      auto m = warm.value().find("hello");
      benchmark::DoNotOptimize(m);
      for (char letter : std::string_view("abdefghijklmnopqrtuvwxyz")) {
        auto f = warm.value().find(std::string_view(&letter, 1));
        benchmark::DoNotOptimize(f);
      }
    }
  }
  static const std::vector<Case> all = cases();
  for (const Case& c : all) {
    for (const std::size_t n : {std::size_t{1} << 10, std::size_t{1} << 16, std::size_t{1} << 20}) {
      const std::string name = c.group + "/" + c.name + "/" + std::to_string(n);
      g_size_of_run[name] = n;
      benchmark::RegisterBenchmark(name.c_str(), [&c, n, name](benchmark::State& state) {
        const std::string text = c.make(n);
        auto prepared = glyphmend::cure(text, c.options);
        if (!prepared.ok()) {
          state.SkipWithError("cure failed");
          return;
        }
        const CuredString& cured = prepared.value();
        const std::size_t size = c.group == "cure" ? text.size() : cured.size();
        // One call outside the timed loop for the allocation peak.
        const std::size_t live = g_live;
        g_peak = live;
        c.run(text, cured);
        const double peak = static_cast<double>(g_peak - live);
        for (auto _ : state) c.run(text, cured);
        state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
        state.counters["peak_per_byte"] = peak / static_cast<double>(size);
        g_size_of_run[name] = size;
      });
    }
  }
  benchmark::Initialize(&argc, argv);
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

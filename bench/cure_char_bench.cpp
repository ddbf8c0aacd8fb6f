// cure_char_inner() per code point on three kinds of text, each beside a
// baseline that walks the same code points and appends their UTF-8 encoding
// to the same kind of output string. The ratio cure/baseline (from the
// items_per_second of each pair, same run) is the figure that matters: the
// machine is shared, absolute times are not.
//
//   ascii     plain English: the fast path, no table search (target <= 3x)
//   stylised  mathematical bold/italic/script letters and fullwidth forms:
//             one or two binary searches per code point
//   cjk       Han ideographs and kana: mostly absent from the table, so a
//             full failed search, then the code point itself
//
// Run: build/bench/cure_char_bench (configure with -DGLYPHMEND_BENCH=ON).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "glyphmend/options.h"
#include "glyphmend/translation.h"
#include "translation/cure_char.h"
#include "util/utf8.h"

namespace {

using glyphmend::Options;

std::vector<char32_t> repeat(std::u32string_view unit, std::size_t n) {
  std::vector<char32_t> out;
  while (out.size() < n) out.insert(out.end(), unit.begin(), unit.end());
  out.resize(n);
  return out;
}

const std::vector<char32_t>& text(int kind) {
  static const std::vector<char32_t> ascii =
      repeat(U"The quick brown fox jumps over the lazy dog, 1234567890 times! ", 4096);
  static const std::vector<char32_t> stylised = repeat(
      U"\U0001D413\U0001D421\U0001D41E \U0001D45E\U0001D462\U0001D456\U0001D450\U0001D458 "
      U"\U0001D4C3\U0001D4C7\U0001D4C4\U0001D4CC\U0001D4C3 \uFF46\uFF4F\uFF58 \uFF2A\uFF35\uFF2D\uFF30\uFF33 "
      U"\U0001D5FC\U0001D603\U0001D5F2\U0001D5FF \U0001D695\U0001D68E\U0001D6A3\U0001D6A2 \U0001D7CF\U0001D7D0 ",
      4096);
  static const std::vector<char32_t> cjk =
      repeat(U"\u6771\u4EAC\u90FD\u306F\u65E5\u672C\u306E\u9996\u90FD\u3067\u3059\u3002\u6F22\u5B57\u3068"
             U"\u304B\u306A\u3092\u4F7F\u3046\u3002\u4E00\u4E8C\u4E09",
             4096);
  return kind == 0 ? ascii : kind == 1 ? stylised : cjk;
}

void label(benchmark::State& state, std::size_t n) {
  state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(n));
  static const char* const names[] = {"ascii", "stylised", "cjk"};
  state.SetLabel(names[state.range(0)]);
}

void BM_Baseline(benchmark::State& state) {
  const auto& cps = text(int(state.range(0)));
  std::string out;
  out.reserve(cps.size() * 4);
  for (auto _ : state) {
    out.clear();
    for (const char32_t c : cps) glyphmend::detail::append_utf8(out, c);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  label(state, cps.size());
}

void BM_CureCharInner(benchmark::State& state) {
  const auto& cps = text(int(state.range(0)));
  const Options options{};
  std::string out;
  out.reserve(cps.size() * 4);
  for (auto _ : state) {
    out.clear();
    for (const char32_t c : cps) out += glyphmend::detail::cure_char_inner(c, options);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  label(state, cps.size());
}

// Interleaved so that each pair runs close together in time.
BENCHMARK(BM_Baseline)->Arg(0);
BENCHMARK(BM_CureCharInner)->Arg(0);
BENCHMARK(BM_Baseline)->Arg(1);
BENCHMARK(BM_CureCharInner)->Arg(1);
BENCHMARK(BM_Baseline)->Arg(2);
BENCHMARK(BM_CureCharInner)->Arg(2);

}  // namespace

BENCHMARK_MAIN();

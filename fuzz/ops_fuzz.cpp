// Fuzzes the operations of a CuredString: the input picks options, a text to
// cure and then a sequence of operations with fuzzed patterns, fills and
// replacements. After every step the cured text must be valid UTF-8 and
// every range must be ascending, on code point boundaries and inside the
// text; find_multiple ranges never overlap or touch and equal merge_ranges
// over the matches of find for each pattern; censor keeps the number
// of code points; replace with an empty pattern list changes nothing. The
// comparisons agree with the matches of find (equals: one match covering
// the text; starts_with: the first starts at 0; ends_with: the last ends at
// the end), and censor and replace (single and multiple) give exactly the
// text rebuilt from the ranges of find or find_multiple taken beforehand.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_common.h"
#include "glyphmend/glyphmend.h"
#include "util/ranges.h"

namespace {

using glyphmend::detail::count_code_points;
using glyphmend::detail::is_valid_utf8;

void check_ranges(std::string_view text, const std::vector<glyphmend::Range>& ranges, bool merged) {
  std::size_t prev_end = 0;
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    const auto& r = ranges[i];
    FUZZ_ASSERT(r.start < r.end);
    FUZZ_ASSERT(r.end <= text.size());
    FUZZ_ASSERT(on_boundary(text, r.start) && on_boundary(text, r.end));
    if (i > 0) FUZZ_ASSERT(merged ? r.start > prev_end : r.start >= prev_end);
    prev_end = r.end;
  }
}

std::vector<glyphmend::Range> ranges_of(const glyphmend::CuredString& s, std::string_view p) {
  std::vector<glyphmend::Range> ranges;
  for (const auto& m : s.find(p)) ranges.push_back({m.start, m.end});
  return ranges;
}

// `text` with every range replaced by `with(matched bytes)`.
template <typename With>
std::string rebuilt(std::string_view text, const std::vector<glyphmend::Range>& ranges, With&& with) {
  std::string out;
  std::size_t at = 0;
  for (const auto& r : ranges) {
    out.append(text.substr(at, r.start - at));
    out += with(text.substr(r.start, r.end - r.start));
    at = r.end;
  }
  out.append(text.substr(at));
  return out;
}

std::string fill_for(std::string_view matched, char32_t fill) {
  std::string out;
  for (std::size_t i = 0; i < matched.size(); i += glyphmend::detail::decode(matched, i).len) {
    glyphmend::detail::append_utf8(out, fill);
  }
  return out;
}

std::vector<std::string> take_patterns(FuzzedDataProvider& in) {
  std::vector<std::string> patterns(in.ConsumeIntegralInRange<int>(0, 4));
  for (auto& p : patterns) p = in.ConsumeRandomLengthString(16);
  return patterns;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const glyphmend::Options options{in.ConsumeIntegral<std::uint32_t>()};
  const std::string source = in.ConsumeRandomLengthString(256);
  auto result = glyphmend::cure(source, options);
  FUZZ_ASSERT(result.ok());
  glyphmend::CuredString s = std::move(result).value();

  for (int step = 0; step < 8 && in.remaining_bytes() > 0; ++step) {
    const std::string before = s.str();
    switch (in.ConsumeIntegralInRange<int>(0, 9)) {
      case 0: {
        const std::string p = in.ConsumeRandomLengthString(16);
        const bool eq = s.equals(p);
        // A whole-text match is also a prefix, a suffix and a containment.
        if (eq) FUZZ_ASSERT(s.starts_with(p) && s.ends_with(p) && s.contains(p));
        const auto ranges = ranges_of(s, p);
        FUZZ_ASSERT(eq == (!ranges.empty() && ranges.front().start == 0 && ranges.front().end == s.size()));
        FUZZ_ASSERT(s.starts_with(p) == (!ranges.empty() && ranges.front().start == 0));
        FUZZ_ASSERT(s.ends_with(p) == (!ranges.empty() && ranges.back().end == s.size()));
        break;
      }
      case 1: {
        const std::string p = in.ConsumeRandomLengthString(16);
        if (s.starts_with(p)) FUZZ_ASSERT(s.contains(p));
        break;
      }
      case 2: {
        const std::string p = in.ConsumeRandomLengthString(16);
        if (s.ends_with(p)) FUZZ_ASSERT(s.contains(p));
        break;
      }
      case 3: {
        const std::string p = in.ConsumeRandomLengthString(16);
        FUZZ_ASSERT(s.contains(p) == !s.find(p).empty());
        break;
      }
      case 4: {
        const std::string p = in.ConsumeRandomLengthString(16);
        std::vector<glyphmend::Range> ranges;
        for (const auto& m : s.find(p)) {
          FUZZ_ASSERT(m.text == s.str().substr(m.start, m.end - m.start));
          ranges.push_back({m.start, m.end});
        }
        check_ranges(s.view(), ranges, false);
        break;
      }
      case 5: {
        const auto patterns = take_patterns(in);
        const std::vector<std::string_view> views(patterns.begin(), patterns.end());
        const auto merged = s.find_multiple(views);
        check_ranges(s.view(), merged, true);
        // As merge_ranges over the matches of every pattern, in pattern order.
        std::vector<glyphmend::Range> all;
        for (const auto& p : patterns) {
          const auto one = ranges_of(s, p);
          all.insert(all.end(), one.begin(), one.end());
        }
        glyphmend::detail::merge_ranges(all);
        FUZZ_ASSERT(merged == all);
        break;
      }
      case 6: {
        const std::string p = in.ConsumeRandomLengthString(16);
        const char32_t fill = in.ConsumeIntegral<std::uint32_t>() % 0x110100;
        const auto ranges = ranges_of(s, p);
        s.censor(p, fill);
        FUZZ_ASSERT(count_code_points(s.str()) == count_code_points(before));
        FUZZ_ASSERT(s.str() == rebuilt(before, ranges, [fill](std::string_view m) { return fill_for(m, fill); }));
        break;
      }
      case 7: {
        const auto patterns = take_patterns(in);
        const std::vector<std::string_view> views(patterns.begin(), patterns.end());
        const char32_t fill = in.ConsumeIntegral<std::uint32_t>() % 0x110100;
        const auto ranges = s.find_multiple(views);
        s.censor_multiple(views, fill);
        FUZZ_ASSERT(count_code_points(s.str()) == count_code_points(before));
        FUZZ_ASSERT(s.str() == rebuilt(before, ranges, [fill](std::string_view m) { return fill_for(m, fill); }));
        break;
      }
      case 8: {
        const std::string p = in.ConsumeRandomLengthString(16);
        const std::string r = in.ConsumeRandomLengthString(16);
        const bool found = s.contains(p);
        const auto ranges = ranges_of(s, p);
        s.replace(p, r);
        if (!found) FUZZ_ASSERT(s.str() == before);
        const std::string valid_r = glyphmend::detail::to_valid_utf8(r);
        FUZZ_ASSERT(s.str() == rebuilt(before, ranges, [&](std::string_view) { return valid_r; }));
        break;
      }
      case 9: {
        const auto patterns = take_patterns(in);
        const std::vector<std::string_view> views(patterns.begin(), patterns.end());
        const std::string r = in.ConsumeRandomLengthString(16);
        const auto ranges = s.find_multiple(views);
        s.replace_multiple(views, r);
        if (patterns.empty()) FUZZ_ASSERT(s.str() == before);
        const std::string valid_r = glyphmend::detail::to_valid_utf8(r);
        FUZZ_ASSERT(s.str() == rebuilt(before, ranges, [&](std::string_view) { return valid_r; }));
        break;
      }
    }
    FUZZ_ASSERT(is_valid_utf8(s.str()));
  }
  return 0;
}

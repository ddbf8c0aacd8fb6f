// glyphmend/options.h: the option bit set that every cure carries.
//
// An Options value is a plain 32-bit set of flags, copied by value. Bit n has
// the value 2^n. The default (0) translates everything the codepoint table
// knows, lowercases, runs bidirectional reordering and strips nothing.
// Bits 25..31 have no meaning: they are carried along and ignored.
//
//   Options o{option::retain_greek | option::retain_cyrillic};
//   if (o.has(option::retain_greek)) ...
//
// Bits and their effect when set:
//   0  retain_capitalization  keep case where nothing translates a character
//   1  disable_bidi           skip bidirectional reordering
//   2  retain_diacritics      keep accented letters (lowercased)
//   3..21 retain_<script>     leave that script's look-alikes alone
//   22 retain_turkish         keep the Turkish letters ç ğ ı ö ş ü
//   23 ascii_only             drop any translation that is not ASCII
//   24 alphanumeric_only      drop anything but ASCII letters, digits, space
#ifndef GLYPHMEND_OPTIONS_H_
#define GLYPHMEND_OPTIONS_H_

#include <cstdint>

namespace glyphmend {

namespace option {
inline constexpr std::uint32_t retain_capitalization = 1u << 0;
inline constexpr std::uint32_t disable_bidi = 1u << 1;
inline constexpr std::uint32_t retain_diacritics = 1u << 2;
inline constexpr std::uint32_t retain_greek = 1u << 3;
inline constexpr std::uint32_t retain_cyrillic = 1u << 4;
inline constexpr std::uint32_t retain_hebrew = 1u << 5;
inline constexpr std::uint32_t retain_arabic = 1u << 6;
inline constexpr std::uint32_t retain_devanagari = 1u << 7;
inline constexpr std::uint32_t retain_bengali = 1u << 8;
inline constexpr std::uint32_t retain_armenian = 1u << 9;
inline constexpr std::uint32_t retain_gujarati = 1u << 10;
inline constexpr std::uint32_t retain_tamil = 1u << 11;
inline constexpr std::uint32_t retain_thai = 1u << 12;
inline constexpr std::uint32_t retain_lao = 1u << 13;
inline constexpr std::uint32_t retain_burmese = 1u << 14;
inline constexpr std::uint32_t retain_khmer = 1u << 15;
inline constexpr std::uint32_t retain_mongolian = 1u << 16;
inline constexpr std::uint32_t retain_chinese = 1u << 17;
inline constexpr std::uint32_t retain_japanese = 1u << 18;
inline constexpr std::uint32_t retain_korean = 1u << 19;
inline constexpr std::uint32_t retain_braille = 1u << 20;
inline constexpr std::uint32_t retain_emojis = 1u << 21;
inline constexpr std::uint32_t retain_turkish = 1u << 22;
inline constexpr std::uint32_t ascii_only = 1u << 23;
inline constexpr std::uint32_t alphanumeric_only = 1u << 24;

// Presets.
inline constexpr std::uint32_t none = 0;
// Bits 0..24: every flag, including disable_bidi, ascii_only and alphanumeric_only.
inline constexpr std::uint32_t all = (1u << 25) - 1;
// Bits 2..21: every script flag and retain_diacritics.
inline constexpr std::uint32_t pure_homoglyph = ((1u << 22) - 1) & ~3u;
}  // namespace option

static_assert(option::all == 33554431u);
static_assert(option::pure_homoglyph == 4194300u);

class Options {
 public:
  constexpr Options() noexcept = default;
  constexpr explicit Options(std::uint32_t bits) noexcept : bits_(bits) {}

  constexpr std::uint32_t bits() const noexcept { return bits_; }
  // True when any bit of `flag` is set.
  constexpr bool has(std::uint32_t flag) const noexcept { return (bits_ & flag) != 0; }
  // True when option bit number `n` (0..31) is set.
  constexpr bool bit(unsigned n) const noexcept { return ((bits_ >> (n & 31u)) & 1u) != 0; }

  constexpr bool operator==(const Options&) const noexcept = default;

 private:
  std::uint32_t bits_ = 0;
};

}  // namespace glyphmend

#endif  // GLYPHMEND_OPTIONS_H_

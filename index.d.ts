// Type declarations of glyphmend, the Node.js addon that cures disguised text.

/**
 * An options object for {@link cure} and {@link options}. Every key is
 * optional; an absent (`undefined`) key and `false` leave its bit clear. Any
 * other value than `undefined` or a boolean (also `null`) makes the call
 * throw an `Error` whose message ends with ` on Options.<key>`. Keys are read
 * in the order listed here and the first bad key is reported. Unknown keys
 * are ignored.
 */
export interface Options {
  /** Bit 0 (1): keep upper case where nothing translates a character. */
  retainCapitalization?: boolean;
  /** Bit 1 (2): do not reorder right-to-left text with the Unicode Bidirectional Algorithm. */
  disableBidi?: boolean;
  /** Bit 2 (4): keep accented letters (lowercased) instead of stripping their diacritics. */
  retainDiacritics?: boolean;
  /** Bit 3 (8): leave Greek letters alone. */
  retainGreek?: boolean;
  /** Bit 4 (16): leave Cyrillic letters alone. */
  retainCyrillic?: boolean;
  /** Bit 5 (32): leave Hebrew letters alone. */
  retainHebrew?: boolean;
  /** Bit 6 (64): leave Arabic letters alone. */
  retainArabic?: boolean;
  /** Bit 7 (128): leave Devanagari characters alone. */
  retainDevanagari?: boolean;
  /** Bit 8 (256): leave Bengali characters alone. */
  retainBengali?: boolean;
  /** Bit 9 (512): leave Armenian letters alone. */
  retainArmenian?: boolean;
  /** Bit 10 (1024): leave Gujarati characters alone. */
  retainGujarati?: boolean;
  /** Bit 11 (2048): leave Tamil characters alone. */
  retainTamil?: boolean;
  /** Bit 12 (4096): leave Thai characters alone. */
  retainThai?: boolean;
  /** Bit 13 (8192): leave Lao characters alone. */
  retainLao?: boolean;
  /** Bit 14 (16384): leave Burmese (Myanmar) characters alone. */
  retainBurmese?: boolean;
  /** Bit 15 (32768): leave Khmer characters alone. */
  retainKhmer?: boolean;
  /** Bit 16 (65536): leave Mongolian characters alone. */
  retainMongolian?: boolean;
  /** Bit 17 (131072): leave Chinese characters alone. */
  retainChinese?: boolean;
  /** Bit 18 (262144): leave Japanese kana alone. */
  retainJapanese?: boolean;
  /** Bit 19 (524288): leave Korean Hangul alone. */
  retainKorean?: boolean;
  /** Bit 20 (1048576): leave Braille patterns alone. */
  retainBraille?: boolean;
  /** Bit 21 (2097152): leave emoji alone. */
  retainEmojis?: boolean;
  /** Bit 22 (4194304): keep the Turkish letters ç ğ ı ö ş ü. */
  retainTurkish?: boolean;
  /** Bit 23 (8388608): drop every translation that is not ASCII. */
  asciiOnly?: boolean;
  /** Bit 24 (16777216): drop everything except ASCII letters, digits and the space. */
  alphanumericOnly?: boolean;
  /**
   * Preset: when `true`, the set is bits 0..24 (33554431), whatever the other
   * keys say (but `pureHomoglyph` wins over it).
   */
  all?: boolean;
  /**
   * Preset: when `true`, the set is bits 2..21 (4194300: `retainDiacritics`
   * and every script), whatever any other key says.
   */
  pureHomoglyph?: boolean;
}

/**
 * The 32-bit option set of an options object: `pureHomoglyph` gives 4194300,
 * else `all` gives 33554431, else the OR of the bits of the keys that are
 * `true`. No argument, `undefined`, `null` or `{}` give 0.
 * @throws Error with `code` "BooleanExpected" (a key that is neither
 *   `undefined` nor a boolean) or the status of a failing property read.
 */
export function options(value?: Options | null): number;

/**
 * Cures `text`: drops control, private-use and invisible characters, turns
 * non-ASCII whitespace into spaces, puts right-to-left text into visual order
 * (unless `disableBidi`), and replaces stylised and look-alike characters by
 * lowercase ASCII look-alikes.
 * @param text the text to cure.
 * @param options an options object, or the option set as a number (taken
 *   as-is, after ToUint32); absent, `undefined` and `null` mean 0.
 * @returns a new {@link CuredString} holding the cured text natively.
 * @throws Error with `code` "StringExpected" when `text` is not a string, the
 *   options errors of {@link options}, or `code` "InvalidArg" with the
 *   display text of an internal bidi error.
 */
export function cure(text: string, options?: Options | number | null): CuredString;

/**
 * A cured text, held natively. Made only by {@link cure}; `new CuredString()`
 * throws. Comparisons and searches tolerate the look-alikes that remain
 * (case, similar ASCII characters such as 0 and o, leetspeak, repeated
 * letters and separators); the argument is the pattern and is not cured.
 * Every method throws an Error with `code` "InvalidArg" when called on
 * anything but a CuredString made by {@link cure}.
 */
export class CuredString {
  private constructor();
  /**
   * Hides every match of `text` in place, writing the first code point of
   * `replacement` once per code point of the matched text.
   * @throws Error "Replacement string is empty." (`code` "InvalidArg") when
   *   `replacement` is empty; the text is then unchanged.
   */
  censor(text: string, replacement: string): void;
  /** Like {@link CuredString.censor} for the matches of any of `texts`. */
  censorMultiple(texts: string[], replacement: string): void;
  /** Whether the cured text contains `text`, with tolerance. */
  contains(text: string): boolean;
  /** Whether the cured text ends with `text`, with tolerance. */
  endsWith(text: string): boolean;
  /** Whether the whole cured text matches `text`, with tolerance. */
  equals(text: string): boolean;
  /**
   * Every place where `text` matches, in order. Offsets are UTF-8 byte
   * offsets into the cured text as it is now (see {@link Match}).
   */
  find(text: string): Match[];
  /**
   * The matches of all `texts`, merged into ascending ranges that neither
   * overlap nor touch; each {@link Match} holds the cured text of its range.
   */
  findMultiple(texts: string[]): Match[];
  /** Puts `replacement` (which may be empty) in place of every match of `text`. */
  replace(text: string, replacement: string): void;
  /** Like {@link CuredString.replace} for the matches of any of `texts`. */
  replaceMultiple(texts: string[], replacement: string): void;
  /** Whether the cured text starts with `text`, with tolerance. */
  startsWith(text: string): boolean;
  /** The cured text (also what template literals and `String(s)` give). */
  toString(): string;
}

/**
 * One search result of {@link CuredString.find} or
 * {@link CuredString.findMultiple}: a copy of the matched text and its
 * offsets, taken when the search ran; later changes to the CuredString leave
 * it as it is. `new Match()` throws.
 *
 * `start` and `end` are UTF-8 byte offsets into the cured text, not
 * JavaScript (UTF-16) string indices: they agree with `String.prototype.slice`
 * only while everything before `end` is ASCII. Use
 * `Buffer.from(cured.toString()).subarray(m.start, m.end)` to slice by them.
 */
export class Match {
  private constructor();
  /** UTF-8 byte offset of the first byte of the match in the cured text. */
  readonly start: number;
  /** UTF-8 byte offset just past the match in the cured text (exclusive). */
  readonly end: number;
  /** The matched text (`end - start` UTF-8 bytes). */
  toString(): string;
}

// Prints ICU's confusable skeleton of every Unicode code point.
//
// Approach: one spoof checker with ICU's default checks; for each code point
// U+0000..U+10FFFF (surrogates skipped) its one-character string is passed to
// uspoof_getSkeleton, which applies NFD, the confusable prototype mapping of
// UTS #39 (confusables.txt as compiled into ICU), and NFD again. A line
//     CODE;SKELETON
// is printed (both in hex, the skeleton as space-separated code points) for
// every code point whose skeleton is not the code point itself; with --all,
// for every code point. tools/derive_confusables.mjs reads this output.
//
// Compromises: the ICU installed here (libicu 72) carries Unicode 15.0 data,
// so characters new in 16.0 have no skeleton but themselves; the consumer
// checks assignment against the 16.0 database. This is a development tool:
// ICU is never linked into the library, and the build does not compile this.
//
// Build and run (from the repository root):
//   g++ -std=c++20 -O2 -o /tmp/glyphmend-skeleton tools/confusables/skeleton.cpp $(pkg-config --cflags --libs icu-uc icu-i18n)
//   /tmp/glyphmend-skeleton > /tmp/skeletons.txt
//
// Tested by running tools/derive_confusables.mjs, which checks the output's
// shape (and the skeletons of a few well-known confusables) before using it.
#include <unicode/uspoof.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
  const bool all = argc > 1 && std::strcmp(argv[1], "--all") == 0;
  UErrorCode status = U_ZERO_ERROR;
  USpoofChecker* checker = uspoof_open(&status);
  if (U_FAILURE(status)) {
    std::fprintf(stderr, "uspoof_open: %s\n", u_errorName(status));
    return 1;
  }
  std::vector<UChar> skeleton(64);
  for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    UChar input[2];
    int32_t input_length = 0;
    U16_APPEND_UNSAFE(input, input_length, c);
    status = U_ZERO_ERROR;
    int32_t length = uspoof_getSkeleton(checker, 0, input, input_length, skeleton.data(),
                                        static_cast<int32_t>(skeleton.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      skeleton.resize(static_cast<size_t>(length) + 1);
      status = U_ZERO_ERROR;
      length = uspoof_getSkeleton(checker, 0, input, input_length, skeleton.data(),
                                  static_cast<int32_t>(skeleton.size()), &status);
    }
    if (U_FAILURE(status)) {
      std::fprintf(stderr, "uspoof_getSkeleton U+%04X: %s\n", static_cast<unsigned>(c),
                   u_errorName(status));
      uspoof_close(checker);
      return 1;
    }
    const bool identity = length == input_length &&
                          std::memcmp(input, skeleton.data(), sizeof(UChar) * length) == 0;
    if (identity && !all) continue;
    std::printf("%04X;", static_cast<unsigned>(c));
    for (int32_t i = 0; i < length;) {
      UChar32 s;
      U16_NEXT(skeleton.data(), i, length, s);
      std::printf(i == U16_LENGTH(s) ? "%04X" : " %04X", static_cast<unsigned>(s));
    }
    std::printf("\n");
  }
  uspoof_close(checker);
  return 0;
}

// Words spelled in the disguise styles people use, cured back to plain
// lowercase. One row per style: a later change to the table's data that
// breaks a style fails here by name. Each row holds whole words where the
// style has the letters, and a run of single letters where it does not.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "glyphmend/glyphmend.h"

namespace glyphmend {
namespace {

struct Case {
  std::string_view style;
  std::string_view text;
  std::string_view cured;
};

std::string cured(std::string_view text, std::uint32_t options = 0) {
  auto r = cure(text, Options{options});
  EXPECT_TRUE(r.ok());
  return r.ok() ? r.value().str() : std::string();
}

// Each case cures, under the default options, to its plain text.
template <std::size_t N>
void expect_cures(const Case (&cases)[N]) {
  for (const auto& c : cases) EXPECT_EQ(cured(c.text), c.cured) << c.style;
}

TEST(Disguise, LatinStylesCureToPlainWords) {
  const Case cases[] = {
      // Mathematical alphanumerics, every style.
      {"bold", "𝐟𝐫𝐞𝐞 𝐍𝐈𝐓𝐑𝐎", "free nitro"},
      {"italic", "𝑓𝑟𝑒𝑒 𝑁𝐼𝑇𝑅𝑂", "free nitro"},
      {"bold italic", "𝒇𝒓𝒆𝒆 𝑵𝑰𝑻𝑹𝑶", "free nitro"},
      {"script", "𝒻𝓇𝑒𝑒 𝒩𝐼𝒯𝑅𝒪", "free nitro"},
      {"bold script", "𝓯𝓻𝓮𝓮 𝓝𝓘𝓣𝓡𝓞", "free nitro"},
      {"fraktur", "𝔣𝔯𝔢𝔢 𝔑𝔍𝔗𝔯𝔬", "free njtro"},
      {"bold fraktur", "𝖋𝖗𝖊𝖊 𝕹𝕴𝕿𝕽𝕺", "free nitro"},
      {"double-struck", "𝕗𝕣𝕖𝕖 ℕ𝕀𝕋ℝ𝕆", "free nitro"},
      {"sans-serif", "𝖿𝗋𝖾𝖾 𝖭𝖨𝖳𝖱𝖮", "free nitro"},
      {"sans-serif bold", "𝗳𝗿𝗲𝗲 𝗡𝗜𝗧𝗥𝗢", "free nitro"},
      {"sans-serif italic", "𝘧𝘳𝘦𝘦 𝘕𝘐𝘛𝘙𝘖", "free nitro"},
      {"sans-serif bold italic", "𝙛𝙧𝙚𝙚 𝙉𝙄𝙏𝙍𝙊", "free nitro"},
      {"monospace", "𝚏𝚛𝚎𝚎 𝙽𝙸𝚃𝚁𝙾", "free nitro"},
      {"mathematical digits", "𝟏𝟐𝟑 𝟜𝟝𝟞 𝟩𝟪𝟫 𝟬", "123 456 789 0"},
      // Width, enclosures and squares.
      {"fullwidth", "ｆｕｌｌｗｉｄｔｈ ＷＯＲＤ １２３", "fullwidth word 123"},
      {"circled", "ⓒⓘⓡⓒⓛⓔⓓ ⒸⓄⓄⓁ ①②③", "circled cool 123"},
      // The circled capital I reads as l, unlike its lowercase form.
      {"circled capital I", "ⒾⓁⓁ", "lll"},
      {"negative circled", "🅗🅔🅛🅛🅞", "hello"},
      {"parenthesized", "⒣⒠⒧⒧⒪ ⑴⑵", "hello 12"},
      {"squared", "🄷🄴🄻🄻🄾", "hello"},
      {"negative squared", "🅷🅴🅻🅻🅾", "hello"},
      {"regional indicators", "🇭🇪🇱🇱🇴", "hello"},
      // Small capitals, modifier and superscript letters.
      {"small capitals", "ʜᴇʟʟᴏ ꜰʀɪᴇɴᴅ", "hello friend"},
      {"modifier letters", "ʰᵉˡˡᵒ ʷᵒʳˡᵈ", "hello world"},
      {"superscript and subscript digits", "x² ₁₂", "x2 12"},
      // Latin letters with diacritics.
      {"diacritics", "hèllö wörld çàfé", "hello world cafe"},
      {"ligatures", "ﬁre ﬂag", "fire flag"},
  };
  expect_cures(cases);
}

TEST(Disguise, LookAlikeLettersOfOtherScripts) {
  const Case cases[] = {
      {"Cyrillic", "Сурег Нот", "cyper hot"},
      {"Cyrillic mixed into Latin", "раypаl", "paypal"},
      // The ghe with stroke is drawn as a small F (its stroke sits where F's
      // middle arm does), not as an r.
      {"Cyrillic ghe with stroke", "ғіх Ғох", "fix fox"},
      // Outlines, not histories: the koppa's ring stands on a centred stem
      // (no q), and the crescents of capital height on the baseline are c,
      // not brackets.
      {"archaic koppa", "ϙϘ", "oo"},
      {"crescents", "\U00010141\U00016F50\uA49F", "ccc"},
      // A bare wedge on the baseline is an A without its bar, whatever its
      // script; only a small raised chevron is a caret.
      {"bare wedges", "bʌd c\u2227t \u1431\u0668", "bad cat aa"},
      {"raised chevron", "x\u02C4y", "x^y"},
      {"Greek", "κατο", "kato"},
      {"Armenian", "հօս", "hou"},
      {"Cherokee capitals", "ᏟᎻᎬᎡᎾᏦᎬᎬ", "cherokee"},
      {"Cherokee small letters", "ᏺꭼꮭꮭꭴ", "hello"},
      {"Canadian syllabics", "ᕼᕮᒪᒪᗝ ᑕᗝᗯ", "hello cow"},
      {"Yi", "ꀍꏁ꒐꒐ꀧ", "hello"},
      {"Vai", "ꔋꗋꕶꔋ", "test"},
      {"Lisu", "ꓧꓰꓡꓡꓳ ꓪꓳꓣꓡꓒ", "hello world"},
      // N'Ko is written right to left: the cure emits it in visual order.
      {"N'Ko", "ߙߋߋߕ", "boot"},
      {"Tifinagh", "ⴽⵊⵏⵏ", "kill"},
      {"Runic", "ᚱᛏᛒᚺᛕ", "rtbhk"},
      {"Old Italic", "𐌁𐌏𐌏𐌊 𐌁𐌀𐌃", "book bad"},
      {"Ethiopic", "ተዐ", "to"},
      {"Coptic", "ⲁⲃⲉⲕⲙⲛⲟ", "abekmno"},
      {"Georgian", "ყი", "yn"},
      {"Braille patterns", "⡯⡅⡏⣟", "fire"},
      {"box drawing", "┬╳┬", "txt"},
  };
  expect_cures(cases);
}

TEST(Disguise, HistoricAndMinorityScripts) {
  const Case cases[] = {
      // Phoenician is written right to left: the logical order l, w, o is
      // emitted in visual order.
      {"Phoenician", "\U0001090B\U00010914\U0001090F", "owl"},
      {"Lycian", "\U0001028E\U00010288\U0001028F\U0001028B", "mink"},
      {"Elbasan", "\U00010509\U00010520\U0001050F\U00010524", "bury"},
      {"Caucasian Albanian", "\U00010554\U00010552\U00010545", "jot"},
      {"Linear B", "\U00010001\U00010025", "at"},
      {"Egyptian hieroglyphs", "\U00013276\U00013298\U000132E8", "lon"},
      {"Anatolian hieroglyphs", "\U000144E2\U00014458\U000144EF", "w0n"},
      {"cuneiform", "\U00012016\U000121F9\U00012016", "o=o"},
      {"Brahmi", "\U00011018\U00011019\U0001101A", "doe"},
      {"Pahawh Hmong", "\U00016B22\U00016B23\U00016B1C\U00016B1D", "neck"},
      {"Bassa Vah", "\U00016AD6\U00016AEB\U00016AD1\U00016ADD", "send"},
      {"Miao", "\U00016F37\U00016F07\U00016F41\U00016F10\U00016F2C", "trace"},
      {"Tai Le", "\u1952\u1954\u1963\u1963", "null"},
      {"Duployan", "\U0001BC19\U0001BC44\U0001BC1A", "(o)"},
  };
  expect_cures(cases);
}

// One reading per large family of names, as the table documents them: a
// review that drops or changes one of these fails here by name.
TEST(Disguise, DocumentedReadingOfEachFamily) {
  const Case cases[] = {
      {"mathematical sans-serif bold capital v", "\U0001D5E9", "v"},
      {"latin small letter z with middle tilde", "\U00001D76", "z"},
      {"canadian syllabics nunavik he", "\U00001574", "q"},
      {"yi syllable ciep", "\U0000A2B5", "o"},
      {"egyptian hieroglyph r019", "\U000132C6", "i"},
      {"arabic letter nyeh final form", "\U0000FB77", "c"},
      {"ethiopic syllable yo", "\U000012EE", "p"},
      {"hangul jongseong yeorinhieuh", "\U000011F9", "o"},
      {"cuneiform sign lu", "\U000121FB", "o"},
      {"greek small letter omicron with dasia and oxia", "\U00001F45", "o"},
      {"modifier letter small greek gamma", "\U00001D5E", "y"},
      {"circled hangul cieuc", "\U00003268", "a"},
      {"vai syllable du", "\U0000A5AA", "h"},
      {"cyrillic small letter en with hook", "\U000004C8", "h"},
      {"musical symbol piano", "\U0001D18F", "p"},
      {"myanmar letter western pwo karen pwa", "\U00001066", "q"},
      {"square mu m", "\U0000339B", "um"},
      {"old persian sign buumish", "\U000103CF", "m"},
      {"box drawings light up and horizontal", "\U00002534", "t"},
      {"squared hc", "\U0001F1A6", "hc"},
      {"parenthesized hangul sios a", "\U00003214", "at"},
      {"kangxi radical lack", "\U00002F4B", "je"},
      {"domino tile horizontal-03-03", "\U0001F049", "oo"},
      {"braille pattern dots-123467", "\U0000286F", "f"},
      {"halfwidth katakana letter n", "\U0000FF9D", "y"},
      {"ideographic description character overlaid", "\U00002FFB", "o"},
      {"black diamond minus white x", "\U00002756", "o"},
      {"alchemical symbol for realgar-2", "\U0001F73C", "x"},
      {"coptic small letter crossed shei", "\U00002CC3", "w"},
  };
  expect_cures(cases);
}

TEST(Disguise, CjkAndKoreanLetterStyles) {
  const Case cases[] = {
      {"CJK letter style", "卂乃匚ᗪ乇千Ꮆ卄丨ﾌҜㄥ爪几ㄖ卩Ɋ尺丂ㄒㄩᐯ山乂ㄚ乙",
       "abcdefghijklmnopqrstuvwxyz"},
      {"ideographs", "卄乇ㄥㄥㄖ 山ㄖ尺ㄥᗪ", "hello world"},
      {"one is a stroke", "一", "-"},
      // Extension B ideographs Noto lacks (read in Hanazono Mincho and
      // BabelStone Han): two bars, a 几, the 巛 of three strokes, 口 beside 乚.
      {"extension B", "\U0002011E\U00020627\U00021FE6\U00020B9C", "=n<<<ol"},
      // An outline the table reads, with a tick or a dot added, keeps its
      // letter (the diacritic flag only matters to the comparisons); 卜 is
      // the ト of the katakana style.
      {"marked ideographs", "卜凡卪疒父", "tnprx"},
      {"Hangul syllable", "가", "jt"},
      {"Bopomofo", "ㄒㄖㄩ", "tou"},
  };
  expect_cures(cases);
}

TEST(Disguise, EmojiAndSymbolsThatStandForLetters) {
  const Case cases[] = {
      {"round and cross emoji", "⭕❌", "ox"},
      {"blood type letters", "🅰🅱", "ab"},
      {"faces", "😀", "o"},
  };
  expect_cures(cases);
}

TEST(Disguise, InvisibleCharactersAndBlanks) {
  const Case cases[] = {
      {"zero-width joiners", "h\u200de\u200cl\u200bl\u2060o", "hello"},
      {"word joiner and BOM", "a\ufeffb", "ab"},
      {"soft hyphen", "ad\u00admin", "admin"},
      {"non-ASCII spaces", "a\u3000b\u00a0c\u2003d", "a b c d"},
      // Blank fillers draw an empty cell: each becomes a space, so a name
      // made of them is blank, not invisible.
      {"Hangul fillers", "a\u3164b\uffa0c\u115fd\u1160e", "a b c d e"},
      {"braille blank", "a\u2800b", "a b"},
  };
  expect_cures(cases);
}

TEST(Disguise, RetainOptionsKeepTheirScripts) {
  EXPECT_EQ(cured("раypаl", option::retain_cyrillic), "раypаl");
  EXPECT_EQ(cured("κατο", option::retain_greek), "κατο");
  EXPECT_EQ(cured("卂乃", option::retain_chinese), "卂乃");
  EXPECT_EQ(cured("⭕❌", option::retain_emojis), "⭕❌");
  // Number signs take the gate of their script: the Attic five is r unless
  // Greek is kept, a Rumi numeral o unless Arabic is.
  EXPECT_EQ(cured("\U00010143"), "r");
  EXPECT_EQ(cured("\U00010143", option::retain_greek), "\U00010143");
  EXPECT_EQ(cured("\U00010E6F"), "o");
  EXPECT_EQ(cured("\U00010E6F", option::retain_arabic), "\U00010E6F");
  EXPECT_EQ(cured("가", option::retain_korean), "가");
  EXPECT_EQ(cured("a\u3164b", option::retain_korean), "a\u3164b");
  EXPECT_EQ(cured("a\u2800b", option::retain_braille), "a\u2800b");
}

}  // namespace
}  // namespace glyphmend

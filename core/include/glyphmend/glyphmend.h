// glyphmend/glyphmend.h: umbrella header of the glyphmend text-curing library.
//
// glyphmend turns disguised text (mathematical and enclosed letters,
// fullwidth forms, look-alike letters of other scripts, invisible characters,
// right-to-left tricks) into plain lowercase ASCII look-alikes, and then
// compares, searches, censors and replaces with tolerance for what remains.
//
//   options.h       the Options bit set and presets
//   translation.h   Translation and cure_char (one code point)
//   cured_string.h  cure, CuredString, Match, Range
//   error.h         CureError and its messages
#ifndef GLYPHMEND_GLYPHMEND_H_
#define GLYPHMEND_GLYPHMEND_H_

#include "glyphmend/cured_string.h"
#include "glyphmend/error.h"
#include "glyphmend/options.h"
#include "glyphmend/translation.h"

#endif  // GLYPHMEND_GLYPHMEND_H_

#pragma once
// The one font built into the program: a small fixed-width ASCII font drawn from a table in
// the source, for whatever must show text before (or without) a font file: the edit field's
// default until a layout names its font. It is not a fallback for missing fonts.
//
// Cells are 6 x 10 pixels (ascent 8, line spacing 11); every printable ASCII character
// (32..126) has a glyph, other bytes have none and take no room.

#include "platform/ImageFont.h"

namespace Sexy {

// A new copy of the built-in font (8-bit text, scale 1). The glyph data is built once and
// shared by every copy.
ImageFont CreateBuiltinFont();

} // namespace Sexy

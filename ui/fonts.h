#pragma once

#include <QFont>

class QWidget;

namespace zok {

// The family that some labels ask for by name; fontconfig knows no such family, so it is
// substituted by an installed Japanese font.
inline constexpr char16_t pGothicFamily[] = u"ＭＳ Ｐゴシック";

// Maps "ＭＳ Ｐゴシック" to an installed Japanese font (IPAPGothic, IPAGothic or
// Noto Sans CJK JP, the first one present). Call once at start-up; calling again is harmless.
void registerFontSubstitutions();

// "ＭＳ Ｐゴシック" at the given size, Japanese text.
QFont pGothicFont(int pointSize, bool bold);

// Controls are placed at fixed sizes; where a caption needs a few pixels more in the font
// that is installed, the control grows to the right instead of cutting it.
void widenToFitCaption(QWidget* control);

} // namespace zok

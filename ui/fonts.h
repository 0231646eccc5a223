#pragma once

#include <QFont>

class QWidget;

namespace zok {

// The Windows font some labels are set in; no such font exists on other desktops.
inline constexpr char16_t pGothicFamily[] = u"ＭＳ Ｐゴシック";

// Maps "ＭＳ Ｐゴシック" to an installed Japanese font (IPAPGothic, IPAGothic or
// Noto Sans CJK JP, the first one present). Call once at start-up; calling again is harmless.
void registerFontSubstitutions();

// "ＭＳ Ｐゴシック" at the given size, Japanese text.
QFont pGothicFont(int pointSize, bool bold);

// The layouts were measured with Windows fonts and check marks; where a caption needs a
// few pixels more here, the control grows to the right instead of cutting it.
void widenToFitCaption(QWidget* control);

} // namespace zok

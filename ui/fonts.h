#pragma once

#include <QFont>

namespace zok {

// The Windows font some labels are set in; no such font exists on other desktops.
inline constexpr char16_t pGothicFamily[] = u"ＭＳ Ｐゴシック";

// Maps "ＭＳ Ｐゴシック" to an installed Japanese font (IPAPGothic, IPAGothic or
// Noto Sans CJK JP, the first one present). Call once at start-up; calling again is harmless.
void registerFontSubstitutions();

// "ＭＳ Ｐゴシック" at the given size, Japanese text.
QFont pGothicFont(int pointSize, bool bold);

} // namespace zok

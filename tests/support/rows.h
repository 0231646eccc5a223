#pragma once

#include <QString>

class QWidget;

namespace zok {
class Tokei;
}

namespace zok::test {

// A time row's cells left to right by the glyph each shows, for the row "now", "kibaku" or
// "nokori" of a window: "g0 g9 gtenten g0 g5 gtenten g0 g7".
QString rowGlyphs(const QWidget& window, const char* rowName);

// What the counter's five cells show, left to right, by store name: "g0 g1 gtenten g0 g0".
// A colon that is not lit reads "hidden", since the unlit colon beneath it then shows.
QString counterReading(const Tokei& tokei);

// What rowGlyphs reads for a row lit in one set: litRow("09:05:07", 'g').
QString litRow(const char* reading, char set);

// What rowGlyphs reads for a row of unlit eights and colons.
QString unlitRow();

// The name assistive technology reads for a widget.
QString accessibleNameOf(QWidget& widget);

} // namespace zok::test

/*
 * Reads what time-row and counter cells show, by the name of each cell's glyph, into space-joined
 * strings; litRow and unlitRow build the strings a test compares those readings with.
 */
#include "support/rows.h"

#include "display/cell.h"
#include "ui/tokei.h"

#include <QAccessible>
#include <QStringList>

namespace zok::test {

QString rowGlyphs(const QWidget& window, const char* rowName)
{
    const QString name = QLatin1String(rowName);
    auto glyph = [&](const char* kind, int index) {
        // A cell's object name is the row, the kind and the index, as "nowtime(2)" or
        // "nowtenten(0)".
        const QString cell = QStringLiteral("%1%2(%3)").arg(name, QLatin1String(kind)).arg(index);
        return window.findChild<Cell*>(cell)->glyph().text();
    };
    // Eight cells: two digits, a colon, two digits, a colon, two digits.
    return QStringList{glyph("time", 0),   glyph("time", 1), glyph("tenten", 0), glyph("time", 2),
                       glyph("time", 3),   glyph("tenten", 1), glyph("time", 4), glyph("time", 5)}
        .join(QLatin1Char(' '));
}

QString counterReading(const Tokei& tokei)
{
    auto glyph = [&](const char* name) { return tokei.findChild<const Cell*>(QString::fromLatin1(name))->glyph().text(); };
    // Four digit cells and one colon; the colon reads "hidden" whenever the counter reports it
    // unlit.
    return QStringList{glyph("Ltime(0)"), glyph("Ltime(1)"),
                       !tokei.colonLit() ? QStringLiteral("hidden") : glyph("Ltenten(0)"), glyph("Ltime(2)"),
                       glyph("Ltime(3)")}
        .join(u' ');
}

QString litRow(const char* reading, char set)
{
    QStringList cells;
    for (const QChar c : QLatin1String(reading))
        cells << QLatin1Char(set) + (c == u':' ? QStringLiteral("tenten") : QString(c));
    return cells.join(QLatin1Char(' '));
}

QString accessibleNameOf(QWidget& widget)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&widget);
    // A widget with no accessible interface reads as an empty name.
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

QString unlitRow()
{
    return QStringLiteral("brack brack tenten brack brack tenten brack brack");
}

} // namespace zok::test

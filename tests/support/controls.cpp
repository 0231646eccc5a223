/*
 * Shared checks on a window's controls: each named control's tooltip and mouse pointer against
 * what the test lists, and that no label, option button or check box is narrower than its size
 * hint.
 */
#include "support/controls.h"

#include "support/fakes.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace zok::test {

void expectControlLooks(const QWidget& window, std::initializer_list<ControlLook> looks)
{
    for (const ControlLook& look : looks) {
        SCOPED_TRACE(look.name);
        // A missing control ends this function at the assertion, so the later looks go unchecked.
        const auto* control = window.findChild<QWidget*>(QLatin1String(look.name));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->toolTip(), QString::fromUtf8(look.tip));
        const QCursor cursor = control->cursor();
        if (!look.pointer) {
            EXPECT_EQ(cursor.shape(), Qt::ArrowCursor);
            continue;
        }
        const QCursor expected = pointerCursor(*look.pointer);
        // A pointer from pointerCursor is a bitmap cursor, compared by hot spot and by its
        // bitmap's image.
        EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
        EXPECT_EQ(cursor.hotSpot(), expected.hotSpot());
        EXPECT_EQ(cursor.bitmap().toImage(), expected.bitmap().toImage());
    }
}

void expectNoCaptionCut(const QWidget& window)
{
    for (const QWidget* control : window.findChildren<QWidget*>()) {
        if (!qobject_cast<const QLabel*>(control) && !qobject_cast<const QRadioButton*>(control)
            && !qobject_cast<const QCheckBox*>(control))
            continue;
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_GE(control->width(), control->sizeHint().width());
    }
}

} // namespace zok::test

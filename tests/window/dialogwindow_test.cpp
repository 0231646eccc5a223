#include "app/sengen.h"
#include "display/pictures.h"
#include "platform/real.h"
#include "support/fakes.h"
#include "ui/bakuhatu.h"
#include "ui/joutai.h"
#include "ui/kankyo.h"
#include "ui/settei.h"
#include "ui/ver.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace zok {
namespace {

using test::FakePlatform;

// Every window that opens centred does so by its frame, as the window manager tells it, on the
// work area: the client area lies the frame's left and top inside the centred frame.
TEST(Centring, EachWindowFrameIsCentredOnTheWorkAreaWhenShown)
{
    FakePlatform fake;
    fake.desktop.area = {100, 30, 1124, 798};
    fake.desktop.frame = QMargins(3, 24, 5, 2);
    Sengen sengen(fake.dialogs);
    Settei settei(sengen, fake.platform);
    const std::pair<const char*, std::function<std::unique_ptr<QWidget>()>> windows[] = {
        {"settei", [&] { return std::make_unique<Settei>(sengen, fake.platform); }},
        {"kankyo", [&] { return std::make_unique<Kankyo>(sengen, fake.platform, &settei); }},
        {"ver", [&] { return std::make_unique<Ver>(fake.platform, QString(), &settei); }},
        {"joutai", [&] { return std::make_unique<Joutai>(sengen, fake.platform); }},
        {"bakuhatu", [&] { return std::make_unique<Bakuhatu>(fake.platform, QString()); }},
    };
    for (const auto& [name, make] : windows) {
        SCOPED_TRACE(name);
        const std::unique_ptr<QWidget> window = make();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        const QSize frame = window->size() + QSize(3 + 5, 24 + 2);
        const QPoint frameTopLeft(100 + (1024 - frame.width()) / 2, 30 + (768 - frame.height()) / 2);
        EXPECT_EQ(window->geometry().topLeft(), frameTopLeft + QPoint(3, 24));
    }
}

// The message boxes, the welcome box first among them, carry the program's icon as the
// windows do, not the desktop's generic one.
TEST(MessageBoxesTest, WelcomeBoxCarriesTheProgramIcon)
{
    test::FakeDesktop desktop;
    MessageBoxes boxes(desktop, programIcon());
    QImage icon;
    QString caption;
    QTimer::singleShot(0, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
                caption = box->windowTitle();
                icon = box->windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
                box->accept();
            }
        }
    });
    boxes.message(MessageIcon::information, QStringLiteral("zok初起動"), QStringLiteral("ようこそ"));
    EXPECT_EQ(caption, QStringLiteral("zok初起動"));
    EXPECT_EQ(icon, programIconPixmap().toImage().convertToFormat(QImage::Format_ARGB32));
}

} // namespace
} // namespace zok

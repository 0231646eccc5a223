#include "app/sengen.h"
#include "support/fakes.h"
#include "ui/bakuhatu.h"
#include "ui/joutai.h"
#include "ui/kankyo.h"
#include "ui/settei.h"
#include "ui/ver.h"

#include <QTest>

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
        {"ver", [&] { return std::make_unique<Ver>(fake.platform, &settei); }},
        {"joutai", [&] { return std::make_unique<Joutai>(sengen, fake.platform); }},
        {"bakuhatu", [&] { return std::make_unique<Bakuhatu>(fake.platform); }},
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

} // namespace
} // namespace zok

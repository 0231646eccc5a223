// The benchmark's yardstick: what a bare Qt window needs to show a counter of the same kind.
// One 66 x 30 frameless window showing MM:SS with a colon lit on even seconds, drawn from
// pictures made once at start. A 300 ms timer reads the local time once and asks for a
// repaint only when the picture changes, that is once a second.

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QTime>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdint>

namespace {

constexpr int digitWidth = 12;
constexpr int digitHeight = 18;
constexpr int cellTop = 6;
constexpr std::array<int, 4> digitLefts{5, 18, 35, 48};
constexpr int colonLeft = 31;

// Segments a to g as rectangles of a 12 x 18 cell, and which of them each digit lights.
const std::array<QRect, 7> segments{QRect(2, 0, 8, 2),  QRect(10, 1, 2, 8), QRect(10, 9, 2, 8), QRect(2, 16, 8, 2),
                                    QRect(0, 9, 2, 8),  QRect(0, 1, 2, 8),  QRect(2, 8, 8, 2)};
constexpr std::array<std::uint8_t, 10> digitSegments{0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};

struct Picture {
    std::array<int, 4> digits;
    bool colon;
    bool operator==(const Picture&) const = default;
};

// Minutes and seconds left in the current hour, read from the local time once.
Picture pictureNow()
{
    const QTime now = QTime::currentTime();
    const int left = 3599 - (now.minute() * 60 + now.second());
    const int minutes = left / 60;
    const int seconds = left % 60;
    return {{minutes / 10, minutes % 10, seconds / 10, seconds % 10}, seconds % 2 == 0};
}

QPixmap digitPicture(int digit)
{
    QPixmap picture(digitWidth, digitHeight);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    for (int segment = 0; segment < 7; ++segment) {
        if (digitSegments[digit] & (1 << segment))
            painter.fillRect(segments[segment], Qt::yellow);
    }
    return picture;
}

QPixmap colonPicture()
{
    QPixmap picture(3, digitHeight);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    painter.fillRect(0, 5, 3, 3, Qt::yellow);
    painter.fillRect(0, 11, 3, 3, Qt::yellow);
    return picture;
}

class Baseline final : public QWidget {
public:
    Baseline()
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
        , shown_(pictureNow())
    {
        setWindowTitle(QStringLiteral("zokbaseline"));
        setFixedSize(66, 30);
        setAttribute(Qt::WA_OpaquePaintEvent);
        for (int digit = 0; digit < 10; ++digit)
            digits_[digit] = digitPicture(digit);
        colon_ = colonPicture();
        auto* timer = new QTimer(this);
        timer->setInterval(300);
        connect(timer, &QTimer::timeout, this, &Baseline::tick);
        timer->start();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        for (int cell = 0; cell < 4; ++cell)
            painter.drawPixmap(digitLefts[cell], cellTop, digits_[shown_.digits[cell]]);
        if (shown_.colon)
            painter.drawPixmap(colonLeft, cellTop, colon_);
    }

private:
    void tick()
    {
        const Picture now = pictureNow();
        if (now == shown_)
            return;
        shown_ = now;
        update();
    }

    std::array<QPixmap, 10> digits_;
    QPixmap colon_;
    Picture shown_;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    Baseline window;
    window.show();
    return QApplication::exec();
}

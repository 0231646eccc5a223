// The benchmark's yardstick: the least a Qt program with a counter-like window does.
// One 66 x 30 frameless window with the label "起爆時間の設定" and a label whose picture
// changes every 300 ms. With a number, it ends after that many changes.

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <array>

namespace {

class Baseline final : public QWidget {
public:
    explicit Baseline(int changes)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
        , changesLeft_(changes)
    {
        setFixedSize(66, 30);
        auto* caption = new QLabel(QStringLiteral("起爆時間の設定"), this);
        caption->setGeometry(0, 0, 66, 12);
        pictures_[0] = QPixmap(12, 18);
        pictures_[0].fill(Qt::green);
        pictures_[1] = QPixmap(12, 18);
        pictures_[1].fill(Qt::darkGray);
        picture_ = new QLabel(this);
        picture_->setGeometry(5, 12, 12, 18);
        picture_->setPixmap(pictures_[0]);
        auto* timer = new QTimer(this);
        timer->setInterval(300);
        connect(timer, &QTimer::timeout, this, &Baseline::change);
        timer->start();
    }

    void change()
    {
        shown_ = 1 - shown_;
        picture_->setPixmap(pictures_[shown_]);
        if (changesLeft_ > 0 && --changesLeft_ == 0)
            QCoreApplication::quit();
    }

private:
    std::array<QPixmap, 2> pictures_;
    QLabel* picture_ = nullptr;
    int shown_ = 0;
    int changesLeft_;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    Baseline window(argc > 1 ? std::atoi(argv[1]) : 0);
    window.show();
    return QApplication::exec();
}

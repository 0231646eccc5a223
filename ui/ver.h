#pragma once

#include <QDialog>

#include <array>

class QComboBox;
class QLabel;
class QPushButton;
class QTimer;

namespace zok {

class Cell;
class Twips;
struct Platform;

// The about window: the version counts up from 0.00 to 1.00 in green digits, then the logo
// blinks; the maker's contact entries can be chosen and copied to the clipboard.
class Ver final : public QDialog {
    Q_OBJECT
public:
    Ver(Platform& platform, const QString& helpFile, QWidget* parent);

    // Timer1 (50 ms): draws the version the tag names, then counts the tag up by 7.
    void timer1Tick();
    // Timer2 (500 ms): shows the logo the tag names and names the other one.
    void timer2Tick();

    void done(int result) override;

private:
    void buildVersion(const Twips& twips);
    void buildPictures(const Twips& twips);
    void buildContacts(const Twips& twips);
    void showContact(int index);
    void copyContact();
    void tellVersion(const QString& digits);

    QLabel* label1_ = nullptr;
    std::array<Cell*, 3> bango_{};
    QLabel* image2_ = nullptr;
    QLabel* logo1_ = nullptr;
    QLabel* logo2_ = nullptr;
    QLabel* label3_ = nullptr;
    QPushButton* command2_ = nullptr;
    QTimer* timer1_ = nullptr;
    QTimer* timer2_ = nullptr;
    QString timer1Tag_ = QStringLiteral(" 1000");
    QLabel* timer2Tag_ = nullptr;
};

} // namespace zok

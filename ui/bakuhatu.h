#pragma once

#include <QDialog>

class QTimer;

namespace zok {

struct Platform;

// The explosion window shown at zero. It is the last window of the process: however it
// closes, the program ends at once. It is built and placed ahead, when the count begins, so
// that at zero little is left to do but show it.
class Bakuhatu final : public QDialog {
    Q_OBJECT
public:
    Bakuhatu(Platform& platform, const QString& helpFile);

    // Centred, with its frame, on the work area as it is now: monitors and panels may have
    // changed since the count began.
    void place();
    // Zero: the window is made topmost, asks for attention, is told of on the desktop and shows.
    void explode();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Platform& platform_;
    // Runs for the first seconds after the window shows, while the desktop's notification
    // can still come up in a window of its own and take the keyboard.
    QTimer* keyboardHeld_ = nullptr;
    bool takingBack_ = false;  // asked for the keyboard, not yet given it
};

} // namespace zok

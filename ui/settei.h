#pragma once

#include <QMainWindow>

namespace zok {

class Sengen;
struct Platform;

// The settings window: the duration, the detonation time and the clock; owns every menu.
class Settei final : public QMainWindow {
    Q_OBJECT
public:
    Settei(Sengen& sengen, Platform& platform, QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Sengen& sengen_;
    Platform& platform_;
};

} // namespace zok

#pragma once

#include "core/hms.h"

#include <QMainWindow>

#include <array>

class QAction;
class QScrollBar;
class QTimer;
class QToolButton;

namespace zok {

class MnuCommand;
class Sengen;
class TimeRow;
class Twips;
struct Platform;

// The settings window: duration entry, the detonation and current-time rows. It owns the
// menu bar and builds the hidden popup menu MnuCommand, which the counter takes over at Start.
class Settei final : public QMainWindow {
    Q_OBJECT
public:
    Settei(Sengen& sengen, Platform& platform, QWidget* parent = nullptr);

    // Timer1's 400 ms tick.
    void timerTick();
    // Command1 and MnuStart: stop the timer, hide for good, ask for the counter.
    void start();

    // The hidden menu the counter shows as its popup menu.
    MnuCommand* commandMenu() const { return mnuCommand_; }

signals:
    // Start was pressed: the counter is to show the duration set on the bars.
    void started(zok::Hms duration);

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void buildScrollBars(QWidget* frame1, const Twips& twips);
    void buildStartButton(QWidget* client, const Twips& twips);
    void buildMenus();
    void barChanged(int index);
    void runDetonationSum();
    void drawCurrentTime(QString text);
    Hms duration() const;

    void openPreferences();
    void openAbout();

    Sengen& sengen_;
    Platform& platform_;

    std::array<QScrollBar*, 3> nokoriber_{};
    TimeRow* nokoritime_ = nullptr;
    TimeRow* kibakutime_ = nullptr;
    TimeRow* nowtime_ = nullptr;
    QToolButton* command1_ = nullptr;
    QTimer* timer1_ = nullptr;

    MnuCommand* mnuCommand_ = nullptr;
    QAction* mnuStart_ = nullptr;
};

} // namespace zok

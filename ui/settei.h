#pragma once

#include "core/corner.h"
#include "ui/joutai.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <string_view>

class QAction;
class QMenu;
class QScrollBar;
class QTimer;
class QToolButton;

namespace zok {

class Sengen;
class TimeRow;
class Tokei;
struct Platform;

// The settings window: duration entry, the detonation and current-time rows. It owns
// every menu, the hidden popup menu the counter shows included, and serves help requests.
class Settei final : public QMainWindow {
    Q_OBJECT
public:
    Settei(Sengen& sengen, Platform& platform, QWidget* parent = nullptr);
    ~Settei() override;

    // Timer1's 400 ms tick.
    void timerTick();
    // Command1 and MnuStart: stop the timer, hide for good, show the counter.
    void start();

    // What the counter reads at its load.
    int durationHours() const;
    int durationMinutes() const;
    const TimeRow& durationRow() const { return *nokoritime_; }

    // The hidden menu MnuCommand, which the counter pops up.
    QMenu* popupMenu() const { return mnuCommand_; }
    Tokei* counter() const { return tokei_; }

    // The status window is open exactly while MnuJoutai is disabled.
    bool statusWindowOpen() const;
    Joutai* statusWindow() const { return joutai_.data(); }
    void closeStatusWindow();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void buildPopupMenu();
    void markFromSettings();
    void remark();
    void barChanged(int index);
    void runDetonationSum();
    void drawCurrentTime(QString text);

    // Menu commands.
    void cornerCommand(std::string_view corner);
    void avoidanceCommand(std::string_view mode);
    void alwaysOnTopCommand();
    void openStatusWindow();
    void openPreferences();
    void openAbout();
    void showHelpContents();
    void showHelpTopic(int topic);

    Sengen& sengen_;
    Platform& platform_;
    QString helpFile_;
    WorkRect workrect_;

    std::array<QScrollBar*, 3> nokoriber_{};
    TimeRow* nokoritime_ = nullptr;
    TimeRow* kibakutime_ = nullptr;
    TimeRow* nowtime_ = nullptr;
    QToolButton* command1_ = nullptr;
    QTimer* timer1_ = nullptr;

    QMenu* mnuCommand_ = nullptr;
    QAction* mnuStart_ = nullptr;
    QAction* mnuJoutai_ = nullptr;
    QAction* mnuTemae_ = nullptr;
    std::array<QAction*, 4> cornerItems_{};     // MnuLU, MnuRU, MnuLD, MnuRD
    std::array<QAction*, 4> avoidanceItems_{};  // MnuTate, MnuYoko, MnuNaname, MnuNotkaihi

    Tokei* tokei_ = nullptr;
    QPointer<Joutai> joutai_;
};

} // namespace zok

#pragma once

#include <QObject>

#include <xcb/xcb.h>

#include <vector>

class QWidget;

namespace zok {

// The window manager states and the urgency hint the program keeps on one of its windows, on X.
// Qt's own always-on-top flag is not used: after any change of it Qt destroys and recreates the
// X window at its next show, which drops the skip states and leaves the widget's winId
// stale. The states are written into the unmapped window before every show (the
// manager drops _NET_WM_STATE when a window is withdrawn, and Qt merges with what it
// finds there) and asked of the manager by message while the window shows.
class WindowStates final : public QObject {
public:
    // The window's states, kept from the first call on for as long as the window lives.
    static WindowStates& of(QWidget* window);

    // Out of the taskbar and the pager, from the next show on.
    void keepOutOfTaskbar();
    // The urgency hint, from the next show on.
    void askForAttention();
    bool above() const;
    void setAbove(bool on);
    // Offers WM_TAKE_FOCUS only while the window takes the focus, now and at every show.
    void followTakesFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WindowStates(QWidget* window);

    xcb_window_t nativeWindow() const;
    void writeBeforeMap();
    void writeStates();
    void setUrgencyHint();
    void writeFocusProtocol();
    std::vector<xcb_atom_t> currentStates() const;
    void request(bool add, xcb_atom_t state);

    QWidget* window_;
    xcb_connection_t* connection_;
    bool skipTaskbar_ = false;
    bool above_ = false;
    bool urgent_ = false;
};

} // namespace zok

/*
 * Builds the counter's popup menu: corner and avoidance submenus of checkable items, an
 * always-on-top item, the status-window item, help and exit. Each setting command writes its
 * choice into sengen_.settings and calls SaveData. The corner and always-on-top commands also act
 * on the counter, but only after serveCounter has supplied one. Marks are kept to one per submenu
 * by hand: clear all four, then mark the match. The status window is created on demand and counts
 * as open while its menu item is disabled; its closed signal enables the item again.
 */
#include "ui/mnucommand.h"

#include "app/sengen.h"
#include "platform/seams.h"
#include "ui/joutai.h"

namespace zok {

namespace {

// The help topic for the counter, opened by "この画面のヘルプ".
constexpr int counterHelpTopic = 14;

// In the order of the menu's items.
constexpr std::array<Corner, 4> corners{Corner::leftUpper, Corner::rightUpper, Corner::leftLower, Corner::rightLower};
constexpr std::array<Avoidance, 4> avoidances{Avoidance::vertical, Avoidance::horizontal, Avoidance::diagonal,
                                              Avoidance::none};

// These items are in no exclusive action group, so clearMarks and markMatching keep each submenu
// to one mark.
QAction* addMarkItem(QMenu* menu, const char* name, const QString& caption)
{
    QAction* item = addMenuItem(menu, name, caption);
    item->setCheckable(true);
    return item;
}

// Marks the item of the value.
template <typename Value>
void markMatching(const std::array<QAction*, 4>& items, const std::array<Value, 4>& values, Value value)
{
    // Every item whose value matches is marked. The values are distinct, so at most one is; a
    // value that matches none leaves all four unmarked.
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (values[i] == value)
            items[i]->setChecked(true);
    }
}

void clearMarks(const std::array<QAction*, 4>& items)
{
    for (QAction* item : items)
        item->setChecked(false);
}

} // namespace

QAction* addMenuItem(QMenu* menu, const char* name, const QString& caption)
{
    QAction* item = menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    return item;
}

QMenu* named(QMenu* menu, const char* name)
{
    menu->setObjectName(QString::fromLatin1(name));
    // Naming the menu's own action too lets the item that opens the submenu be found in its parent
    // menu.
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    return menu;
}

QMenu* addSubmenu(QMenu* menu, const char* name, const QString& caption)
{
    return named(menu->addMenu(caption), name);
}

void addNamedSeparator(QMenu* menu, const char* name)
{
    // addSeparator returns the separator as a QAction, which takes the name.
    menu->addSeparator()->setObjectName(QString::fromLatin1(name));
}

MnuCommand::MnuCommand(Sengen& sengen, Platform& platform, QWidget* parent)
    : QMenu(QStringLiteral("コマンド"), parent)
    , sengen_(sengen)
    , platform_(platform)
{
    setObjectName(QStringLiteral("MnuCommand"));
    buildCornerItems();
    buildAvoidanceItems();
    // Order of the menu: move, avoidance, always on top, a separator, status window, a separator,
    // help, exit.
    mnuTemae_ = addMarkItem(this, "MnuTemae", QStringLiteral("常に手前に表示する(&T)"));
    connect(mnuTemae_, &QAction::triggered, this, &MnuCommand::alwaysOnTopCommand);
    addNamedSeparator(this, "haifun2");
    mnuJoutai_ = addMenuItem(this, "MnuJoutai", QStringLiteral("時間設定状態(&J)..."));
    connect(mnuJoutai_, &QAction::triggered, this, &MnuCommand::openStatusWindow);
    addNamedSeparator(this, "haifun3");
    buildHelpItems();
    connect(addMenuItem(this, "MnuExit", QStringLiteral("zokの終了(&X)")), &QAction::triggered, this,
            [this] { platform_.end.now(0); });
    // New items start unchecked, so no clearing is needed before the first marking.
    markFromSettings();
}

void MnuCommand::buildCornerItems()
{
    QMenu* ido = addSubmenu(this, "MnuIdo", QStringLiteral("カウンタの移動(&M)"));
    const std::array<std::pair<const char*, QString>, 4> items{{{"MnuLU", QStringLiteral("左上(&7)")},
                                                                  {"MnuRU", QStringLiteral("右上(&9)")},
                                                                  {"MnuLD", QStringLiteral("左下(&1)")},
                                                                  {"MnuRD", QStringLiteral("右下(&3)")}}};
    for (std::size_t i = 0; i < items.size(); ++i) {
        cornerItems_[i] = addMarkItem(ido, items[i].first, items[i].second);
        // The index is captured by value and looks up the corners array, which lists the corners
        // in the same order as the items.
        connect(cornerItems_[i], &QAction::triggered, this, [this, i] { cornerCommand(corners[i]); });
    }
}

void MnuCommand::buildAvoidanceItems()
{
    QMenu* kaihi = addSubmenu(this, "MnuKaihi", QStringLiteral("カウンタ回避機能(&K)"));
    const std::array<std::pair<const char*, QString>, 4> items{{{"MnuTate", QStringLiteral("縦に回避(&H)")},
                                                                {"MnuYoko", QStringLiteral("横に回避(&W)")},
                                                                {"MnuNaname", QStringLiteral("斜めに回避(&D)")},
                                                                {"MnuNotkaihi", QStringLiteral("回避しない(&N)")}}};
    for (std::size_t i = 0; i < items.size(); ++i) {
        // A separator sets "回避しない" apart from the three directions.
        if (i == 3)
            addNamedSeparator(kaihi, "haifun1");
        avoidanceItems_[i] = addMarkItem(kaihi, items[i].first, items[i].second);
        connect(avoidanceItems_[i], &QAction::triggered, this, [this, i] { avoidanceCommand(avoidances[i]); });
    }
}

void MnuCommand::buildHelpItems()
{
    QMenu* help2 = addSubmenu(this, "MnuHelp2", QStringLiteral("ヘルプ(&H)"));
    connect(addMenuItem(help2, "MnuMokuji2", QStringLiteral("目次(&M)")), &QAction::triggered, this,
            &MnuCommand::showHelpContents);
    connect(addMenuItem(help2, "MnuTokeihelp", QStringLiteral("この画面のヘルプ(&H)")), &QAction::triggered, this,
            &MnuCommand::showCounterHelp);
}

void MnuCommand::markFromSettings()
{
    mnuTemae_->setChecked(sengen_.settings.temae);
    markMatching(cornerItems_, corners, sengen_.settings.ichi);
    markMatching(avoidanceItems_, avoidances, sengen_.settings.kaihimode);
}

void MnuCommand::remark()
{
    // markFromSettings only sets marks, so the old marks are cleared first or two items could stay
    // marked.
    clearMarks(cornerItems_);
    clearMarks(avoidanceItems_);
    markFromSettings();
}

void MnuCommand::serveCounter(QWidget* counterWindow, CounterPlacement& counter)
{
    // Passing the current flags keeps the menu a popup; the one-argument setParent would reset the
    // window flags.
    setParent(counterWindow, windowFlags());
    // Until this is set, the corner and always-on-top commands change only the settings and the
    // marks.
    counter_ = &counter;
}

void MnuCommand::showHelpContents()
{
    platform_.help.showContents(sengen_.files.helpFile);
}

void MnuCommand::showCounterHelp()
{
    platform_.help.showTopic(sengen_.files.helpFile, counterHelpTopic);
}

void MnuCommand::cornerCommand(Corner corner)
{
    // The work area is read at each command, as it is now.
    const WorkRect work = platform_.desktop.workArea();
    clearMarks(cornerItems_);
    // With no counter yet, only the marks and the settings change.
    if (counter_)
        counter_->placeInCorner(corner, work);
    markMatching(cornerItems_, corners, corner);
    sengen_.settings.ichi = corner;
    sengen_.SaveData();
}

void MnuCommand::avoidanceCommand(Avoidance mode)
{
    // This command touches only the marks and the settings, never the counter.
    clearMarks(avoidanceItems_);
    sengen_.settings.kaihimode = mode;
    markMatching(avoidanceItems_, avoidances, mode);
    sengen_.SaveData();
}

// The choice follows the item's mark as it stood before the click; Qt has already
// toggled it by the time the command runs.
void MnuCommand::alwaysOnTopCommand()
{
    // isChecked already reflects Qt's toggle, so on is the item's new state: clicking an unmarked
    // item gives true.
    const bool on = mnuTemae_->isChecked();
    if (counter_)
        counter_->setAlwaysOnTop(on);
    sengen_.settings.temae = on;
    sengen_.SaveData();
}

void MnuCommand::openStatusWindow()
{
    // The window has no parent. It is deleted when closed, and the QPointer then becomes null.
    joutai_ = new Joutai(sengen_, platform_);
    connect(joutai_, &Joutai::closed, this, [this] { mnuJoutai_->setEnabled(true); });
    joutai_->show();
    // The disabled item stops a second window from opening and is what statusWindowOpen reads.
    mnuJoutai_->setEnabled(false);
}

bool MnuCommand::statusWindowOpen() const
{
    return !mnuJoutai_->isEnabled();
}

void MnuCommand::refreshStatusWindow(Band band, Hms nokori, Hms lasttime)
{
    // joutai_ is dereferenced unchecked, so call this only while statusWindowOpen() is true.
    joutai_->refresh(band, nokori, lasttime);
}

void MnuCommand::closeStatusWindow()
{
    // After the window has closed, the QPointer is null, so calling this with no window open does
    // nothing.
    if (joutai_)
        joutai_->close();
}

} // namespace zok

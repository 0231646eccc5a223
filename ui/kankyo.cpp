/*
 * The preferences dialog copies the three settings into drafts when it is built. Two frames of
 * radio options and a check box edit those drafts through their toggled signals. Save writes the
 * drafts into sengen_.settings, calls SaveData and accepts. The close button rejects and leaves
 * the settings untouched. Help opens the help at this dialog's topic.
 */
#include "ui/kankyo.h"

#include "app/sengen.h"
#include "platform/seams.h"
#include "ui/controls.h"
#include "ui/dialogwindow.h"
#include "ui/fonts.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace zok {

namespace {

// The help topic that the Help button and F1 open.
constexpr int helpTopic = 13;

// One radio option: its object name, its top and width in twips, its UTF-8 caption with mnemonic,
// and the value it stands for.
template <typename Value>
struct Choice {
    const char* name;
    double top;
    double width;
    const char* caption;
    Value value;
};

QGroupBox* addFrame(QWidget* window, const char* name, const QRect& place, const QString& caption, const QString& tip)
{
    auto* frame = new QGroupBox(caption, window);
    frame->setObjectName(QLatin1String(name));
    frame->setGeometry(place);
    // The frame carries the Select pointer, and its tooltip is copied to each option in
    // addOptions.
    setTipAndPointer(frame, tip, Pointer::select);
    return frame;
}

// One option per value, placed in the frame; the one matching the draft starts selected,
// and selecting one makes its value the draft.
template <typename Value>
void addOptions(QGroupBox* frame, const Twips& twips, std::initializer_list<Choice<Value>> choices, Value& draft)
{
    for (const Choice<Value>& choice : choices) {
        auto* option = new QRadioButton(QString::fromUtf8(choice.caption), frame);
        option->setObjectName(QLatin1String(choice.name));
        // Geometry is relative to the frame, the option's parent: 120 twips in from its left, 255
        // twips high.
        option->setGeometry(twips.rect(120, choice.top, choice.width, 255));
        widenToFitCaption(option);
        option->setToolTip(frame->toolTip());
        // The Select pointer belongs to the frame; its options show the arrow.
        option->setCursor(Qt::ArrowCursor);
        // Options with the same frame as parent are auto-exclusive, so each frame keeps one
        // choice. This check runs before the connection below exists, so it writes nothing to the
        // draft.
        option->setChecked(draft == choice.value);
        // The draft is a member of the dialog, which outlives the frame, so the reference stays
        // valid. The previously checked option also emits toggled(false); only the option turned
        // on writes its value.
        QObject::connect(option, &QRadioButton::toggled, frame, [&draft, value = choice.value](bool on) {
            if (on)
                draft = value;
        });
    }
}

} // namespace

// The drafts start as copies of the current settings. Nothing changes the settings until save().
Kankyo::Kankyo(Sengen& sengen, Platform& platform, QWidget* parent)
    : QDialog(parent)
    , sengen_(sengen)
    , platform_(platform)
    , draftIchi_(sengen.settings.ichi)
    , draftKaihimode_(sengen.settings.kaihimode)
    , draftTemae_(sengen.settings.temae)
{
    setObjectName(QStringLiteral("kankyo"));
    // Modal over the settings window alone: the help it opens stays usable.
    setWindowModality(Qt::WindowModal);
    setWindowTitle(QStringLiteral("環境設定"));
    const Twips twips = twipsOf(platform.desktop);
    // The client area is 5160 by 1875 twips, converted to pixels for this screen.
    makeFixedDialogWindow(this, twips.size(5160, 1875));

    QGroupBox* frame1 = addFrame(this, "Frame1", twips.rect(120, 120, 1575, 1335), QStringLiteral("カウンタの位置"),
                                 QStringLiteral("カウンタの表示位置を選択"));
    // The options sit 240 twips apart from a top of 240, in the same corner order as the counter
    // menu.
    addOptions<Corner>(frame1, twips,
                       {{"Option1", 240, 1215, "左上(&7)", Corner::leftUpper},
                        {"Option2", 480, 1095, "右上(&9)", Corner::rightUpper},
                        {"Option3", 720, 975, "左下(&1)", Corner::leftLower},
                        {"Option4", 960, 975, "右下(&3)", Corner::rightLower}},
                       draftIchi_);
    QGroupBox* frame2 = addFrame(this, "Frame2", twips.rect(1920, 120, 2055, 1335), QStringLiteral("カウンタ回避機能"),
                                 QStringLiteral("カウンタを回避させる方向を選択"));
    addOptions<Avoidance>(frame2, twips,
                          {{"Option5", 240, 1335, "縦に回避(&H)", Avoidance::vertical},
                           {"Option6", 480, 1335, "横に回避(&W)", Avoidance::horizontal},
                           {"Option7", 720, 1455, "斜めに回避(&D)", Avoidance::diagonal},
                           {"Option8", 960, 1455, "回避しない(&N)", Avoidance::none}},
                          draftKaihimode_);

    // The check box sits on the dialog itself, below both frames.
    auto* check1 = new QCheckBox(QStringLiteral("カウンタを常に手前に表示する(&T)"), this);
    check1->setObjectName(QStringLiteral("Check1"));
    check1->setGeometry(twips.rect(120, 1560, 2895, 255));
    widenToFitCaption(check1);
    setTipAndPointer(check1, QStringLiteral("カウンタが他のウインドウによって隠れない"), Pointer::click);
    check1->setChecked(draftTemae_);
    // Every toggle updates the draft, but only Save makes it the setting.
    connect(check1, &QCheckBox::toggled, this, [this](bool checked) { draftTemae_ = checked; });

    buildButtons(twips);
    // Centring waits for the first show, when the size is final.
    centreWhenShown(this, platform.desktop);
}

void Kankyo::buildButtons(const Twips& twips)
{
    auto button = [&](const char* name, double top, const QString& caption, const QString& tip) {
        // All three buttons share the column at 4080 twips, 975 by 375 twips each.
        return addButton(this, name, caption, twips.rect(4080, top, 975, 375), tip);
    };
    QPushButton* command1 = button("Command1", 360, QStringLiteral("保存(&S)"), QStringLiteral("この設定を保存して閉じる"));
    // As the default button, Save is what Enter presses.
    command1->setDefault(true);
    connect(command1, &QPushButton::clicked, this, &Kankyo::save);
    // Esc and the close box reject the dialog just as this button does.
    QPushButton* command2 = button("Command2", 840, QStringLiteral("閉じる(&C)"), QStringLiteral("設定を保存しないで閉じる"));
    connect(command2, &QPushButton::clicked, this, &QDialog::reject);
    QPushButton* command3 = button("Command3", 1320, QStringLiteral("ヘルプ(&H)"), QStringLiteral("この画面のヘルプを表示"));
    connect(command3, &QPushButton::clicked, this, &Kankyo::showHelp);
    addHelpKey(this, [this] { showHelp(); });
}

void Kankyo::save()
{
    // The settings are replaced before SaveData, so the file gets the new values. accept() then
    // closes the dialog.
    sengen_.settings.ichi = draftIchi_;
    sengen_.settings.kaihimode = draftKaihimode_;
    sengen_.settings.temae = draftTemae_;
    sengen_.SaveData();
    accept();
}

void Kankyo::showHelp()
{
    // The help file is read from sengen_ at each call.
    platform_.help.showTopic(sengen_.files.helpFile, helpTopic);
}

} // namespace zok

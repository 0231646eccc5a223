/*
 * Builds and runs the about dialog. The constructor lays out the pictures, the three version digit
 * cells, the contact list and the two buttons by twips, then starts only Timer1. Timer1 redraws
 * the digits from its text tag until the tag reaches versionDone; it then shows 1.00, enables
 * Image2 and starts Timer2. Timer2 copies the hidden logo labels' pictures into Image2 in turn.
 * Choosing a contact fills Label3 and enables the copy button, which puts Label3's text on the
 * clipboard.
 */
#include "ui/ver.h"

#include "display/cell.h"
#include "display/pictures.h"
#include "platform/seams.h"
#include "ui/controls.h"
#include "ui/dialogwindow.h"
#include "ui/fonts.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace zok {

namespace {

struct Contact {
    const char* item;
    const char* value;
};

// The maker's contacts; there is no web page or mail address to give, so the list leaves
// them out rather than show an address that reaches no one.
constexpr std::array<Contact, 1> contacts{{
    {"ニフティサーブID", "ZOK00000"},
}};

// The tag value at which Timer1 stops. From " 1000" in steps of 7 it is reached after 14 ticks
// (1000 + 14 × 7 = 1098), so about 700 ms at 50 ms. The test is for equality, so the start, the
// step and this value must stay in step.
const QString versionDone = QStringLiteral(" 1098");

// The label is parented to the window and sized to the given place; the picture is drawn from its
// top left corner.
QLabel* addPicture(QWidget* window, const char* name, const QRect& place, const QPixmap& picture)
{
    auto* image = new QLabel(window);
    image->setObjectName(QLatin1String(name));
    image->setGeometry(place);
    image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    image->setPixmap(picture);
    return image;
}

} // namespace

Ver::Ver(Platform& platform, const QString& helpFile, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ver"));
    // Modal over the settings window alone, as the preferences dialog is.
    setWindowModality(Qt::WindowModal);
    setWindowTitle(QStringLiteral("zokのバージョン情報"));
    const Twips twips = twipsOf(platform.desktop);
    makeFixedDialogWindow(this, twips.size(4680, 1455));

    buildPictures(twips);
    buildVersion(twips);
    buildContacts(twips);

    QPushButton* command1 = addButton(this, "Command1", QStringLiteral("OK(&O)"), twips.rect(3600, 480, 975, 375),
                                      QStringLiteral("この画面を閉じる"));
    command1->setDefault(true);
    connect(command1, &QPushButton::clicked, this, &QDialog::accept);
    command2_ = addButton(this, "Command2", QStringLiteral("コピー(&C)"), twips.rect(3600, 960, 975, 375),
                          QStringLiteral("コンボボックスの内容をクリップボードへコピー"));
    // Stays disabled until showContact has put a value in Label3, so the copy button never copies
    // an empty label.
    command2_->setEnabled(false);
    connect(command2_, &QPushButton::clicked, this, &Ver::copyContact);
    // The help has no topic of this window.
    addHelpKey(this, [&platform, helpFile] { platform.help.showContents(helpFile); });

    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(50);
    connect(timer1_, &QTimer::timeout, this, &Ver::timer1Tick);
    timer2_ = new QTimer(this);
    timer2_->setObjectName(QStringLiteral("Timer2"));
    timer2_->setInterval(500);
    connect(timer2_, &QTimer::timeout, this, &Ver::timer2Tick);
    // Must follow buildPictures, which creates logo1_, so that the first blink shows logo 1.
    timer2Tag_ = logo1_;

    centreWhenShown(this, platform.desktop);
    // Timer2 is started only by timer1Tick, once the count is done.
    timer1_->start();
}

void Ver::buildPictures(const Twips& twips)
{
    QLabel* image1 = addPicture(this, "Image1", twips.rect(120, 90, 480, 480), programIconPixmap());
    setTipAndPointer(image1, QStringLiteral("\"zok\"は \"Zokkelmorn\"の略です "), Pointer::tips);

    image2_ = addPicture(this, "Image2", twips.rect(120, 600, 480, 480), QPixmap());
    setTipAndPointer(image2_, QStringLiteral("QUMELOはいつもあなたのそばにいます"), Pointer::tips);
    image2_->setEnabled(false);

    // Outside the client area: they only hold the two pictures.
    logo1_ = addPicture(this, "logo1", twips.rect(4800, 0, 480, 480), logoPicture(1));
    logo1_->hide();
    logo2_ = addPicture(this, "logo2", twips.rect(4800, 480, 480, 480), logoPicture(2));
    logo2_->hide();

    QLabel* label2 = addLabel(this, "Label2", QStringLiteral("QUMELO"), twips.rect(0, 1200, 735, 255), pGothicFont(9, true));
    label2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setTipAndPointer(label2, QStringLiteral("クメロと読みます"), Pointer::tips);
}

// The version reads 0.00 at opening: bango(0), the point, bango(1), bango(2).
void Ver::buildVersion(const Twips& twips)
{
    label1_ = addLabel(this, "Label1", QStringLiteral("zok ver."), twips.rect(720, 240, 735, 255), pGothicFont(9, true));
    const QPixmap& zero = Gazou::store().digit(GlyphSet::g, 0);
    auto cell = [&](const QString& name, const QPixmap& image, double left, double width) {
        auto* result = new Cell(image, Cell::Border::single, this);
        result->setObjectName(name);
        result->setGeometry(twips.rect(left, 120, width, 300));
        return result;
    };
    bango_[0] = cell(QStringLiteral("bango(0)"), zero, 1440, 210);
    cell(QStringLiteral("gten"), decimalPoint(), 1650, 75);
    bango_[1] = cell(QStringLiteral("bango(1)"), zero, 1710, 210);
    bango_[2] = cell(QStringLiteral("bango(2)"), zero, 1920, 210);
    tellVersion(QStringLiteral("000"));
}

void Ver::buildContacts(const Twips& twips)
{
    auto* combo1 = new QComboBox(this);
    combo1->setObjectName(QStringLiteral("Combo1"));
    for (const Contact& contact : contacts)
        combo1->addItem(QString::fromUtf8(contact.item));
    // Adding the first item selects it, so the choice is cleared to start with none. The signal is
    // connected afterwards, so this change does not reach showContact.
    combo1->setCurrentIndex(-1);
    combo1->setGeometry(QRect(twips.point(840, 600), QSize(twips.x(2655), combo1->sizeHint().height())));
    setTipAndPointer(combo1, QStringLiteral("項目の内容を表示"), Pointer::select);
    connect(combo1, &QComboBox::currentIndexChanged, this, &Ver::showContact);

    label3_ = new QLabel(this);
    label3_->setObjectName(QStringLiteral("Label3"));
    label3_->setTextFormat(Qt::PlainText);
    label3_->move(twips.point(840, 960));
    // Sized to its empty text; showContact resizes it to each value.
    label3_->adjustSize();
}

void Ver::showContact(int index)
{
    // Index -1 means no choice, such as a cleared combo box.
    if (index < 0)
        return;
    // The combo box items come from contacts in the same order, so the index is a valid position
    // in contacts.
    label3_->setText(QString::fromUtf8(contacts[std::size_t(index)].value));
    label3_->adjustSize();
    command2_->setEnabled(true);
}

void Ver::copyContact()
{
    QGuiApplication::clipboard()->setText(label3_->text());
}

void Ver::timer1Tick()
{
    // The tag's last three characters are the hundreds, tens and units shown.
    for (int i = 2; i >= 0; --i)
        drawCharacter(GlyphSet::g, timer1Tag_[i + 2], *bango_[std::size_t(i)]);
    tellVersion(timer1Tag_.mid(2, 3));
    // The count is kept as text. For example, " 1091" trims to 1091, adds 7 and becomes " 1098",
    // which equals versionDone and ends the count.
    timer1Tag_ = QLatin1Char(' ') + QString::number(timer1Tag_.trimmed().toInt() + 7);
    if (timer1Tag_ != versionDone)
        return;
    timer1_->stop();
    // The tag never spells 1.00, so the final digits are set directly.
    const Gazou& gazou = Gazou::store();
    bango_[0]->setImage(gazou.digit(GlyphSet::g, 1));
    bango_[1]->setImage(gazou.digit(GlyphSet::g, 0));
    bango_[2]->setImage(gazou.digit(GlyphSet::g, 0));
    tellVersion(QStringLiteral("100"));
    timer2_->start();
    image2_->setEnabled(true);
}

// The digits are pictures: assistive technology reads the version from the label.
void Ver::tellVersion(const QString& digits)
{
    // For example, "091" gives "zok ver. 0.91".
    label1_->setAccessibleName(label1_->text() + QLatin1Char(' ') + digits.left(1) + QLatin1Char('.') + digits.mid(1));
}

void Ver::timer2Tick()
{
    image2_->setPixmap(timer2Tag_->pixmap());
    // Alternates between logo1_ and logo2_ on each 500 ms tick.
    timer2Tag_ = timer2Tag_ == logo1_ ? logo2_ : logo1_;
}

// Closing ends both animations; nothing of them survives.
void Ver::done(int result)
{
    timer1_->stop();
    timer2_->stop();
    QDialog::done(result);
}

} // namespace zok

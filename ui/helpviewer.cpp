#include "ui/helpviewer.h"

#include "display/pictures.h"
#include "ui/controls.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

namespace zok {

namespace {

// Esc closes the help window, as it closes the program's dialogs: the browser and the buttons
// leave the key to their window.
class HelpWindow final : public QWidget {
protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
            close();
        else
            QWidget::keyPressEvent(event);
    }
};

} // namespace

HelpViewer::HelpViewer(Desktop& desktop)
    : desktop_(desktop)
{
}

HelpViewer::~HelpViewer()
{
    delete window_;
}

void HelpViewer::showContents(const QString& helpFile)
{
    open(helpFile, QStringLiteral("contents"));
}

void HelpViewer::showTopic(const QString& helpFile, int topic)
{
    open(helpFile, QStringLiteral("topic%1").arg(topic));
}

void HelpViewer::build()
{
    window_ = new HelpWindow;
    window_->setObjectName(QStringLiteral("helpviewer"));
    window_->setWindowTitle(QStringLiteral("zok ヘルプ"));
    window_->setWindowIcon(programIcon());
    browser_ = new QTextBrowser(window_);
    browser_->setObjectName(QStringLiteral("helpbrowser"));
    auto* contents = new QPushButton(QStringLiteral("目次(&C)"), window_);
    contents->setObjectName(QStringLiteral("helpcontents"));
    auto* back = new QPushButton(QStringLiteral("戻る(&B)"), window_);
    back->setObjectName(QStringLiteral("helpback"));
    back->setEnabled(false);
    QObject::connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    QObject::connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    QObject::connect(contents, &QPushButton::clicked, browser_, [this] {
        if (!helpFile_.isEmpty())
            open(helpFile_, QStringLiteral("contents"));
    });
    // F1 in the help itself goes to its contents.
    addHelpKey(window_, [contents] { contents->click(); });
    // Links and back move the browser on their own; the title follows them.
    QObject::connect(browser_, &QTextBrowser::sourceChanged, window_,
                     [this](const QUrl& url) { nameTopic(url.fragment()); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contents);
    buttons->addWidget(back);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(window_);
    layout->addLayout(buttons);
    layout->addWidget(browser_);
    window_->resize(560, 480);
    // Where the window manager would put it, it may reach under a panel.
    desktop_.centre(window_);
}

namespace {

// The text of the heading that carries the anchor, to name the topic in the title bar.
QString headingAt(const QTextDocument* document, const QString& anchor)
{
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            if (fragment.fragment().charFormat().anchorNames().contains(anchor))
                return block.text().trimmed();
        }
    }
    return {};
}

} // namespace

// The title names the topic by its heading.
void HelpViewer::nameTopic(const QString& anchor)
{
    const QString heading = headingAt(browser_->document(), anchor);
    window_->setWindowTitle(heading.isEmpty() ? QStringLiteral("zok ヘルプ")
                                              : QStringLiteral("zok ヘルプ - %1").arg(heading));
}

// A missing help file is told in the help window itself.
void HelpViewer::open(const QString& helpFile, const QString& anchor)
{
    if (!window_)
        build();
    helpFile_ = helpFile;
    if (QFileInfo::exists(helpFile)) {
        QUrl url = QUrl::fromLocalFile(helpFile);
        url.setFragment(anchor);
        browser_->setSource(url);
        nameTopic(anchor);  // also where the source stays as it was, as after a missing file
    } else {
        window_->setWindowTitle(QStringLiteral("zok ヘルプ"));
        browser_->setHtml(QStringLiteral("<h3>ヘルプファイルが見つかりません</h3><p>%1</p>")
                              .arg(helpFile.toHtmlEscaped()));
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

} // namespace zok

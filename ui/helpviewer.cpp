#include "ui/helpviewer.h"

#include "display/pictures.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

namespace zok {

HelpViewer::HelpViewer() = default;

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
    window_ = new QWidget;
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

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contents);
    buttons->addWidget(back);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(window_);
    layout->addLayout(buttons);
    layout->addWidget(browser_);
    window_->resize(560, 480);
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
    } else {
        browser_->setHtml(QStringLiteral("<h3>ヘルプファイルが見つかりません</h3><p>%1</p>")
                              .arg(helpFile.toHtmlEscaped()));
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

} // namespace zok

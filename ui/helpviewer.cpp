#include "ui/helpviewer.h"

#include <QFileInfo>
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

void HelpViewer::open(const QString& helpFile, const QString& anchor)
{
    if (!window_) {
        window_ = new QWidget;
        window_->setObjectName(QStringLiteral("helpviewer"));
        window_->setWindowTitle(QStringLiteral("zok ヘルプ"));
        browser_ = new QTextBrowser(window_);
        browser_->setObjectName(QStringLiteral("helpbrowser"));
        auto* layout = new QVBoxLayout(window_);
        layout->addWidget(browser_);
        window_->resize(560, 480);
    }
    if (QFileInfo::exists(helpFile)) {
        QUrl url = QUrl::fromLocalFile(helpFile);
        url.setFragment(anchor);
        browser_->setSource(url);
    } else {
        browser_->setHtml(QStringLiteral("<h3>ヘルプファイルが見つかりません</h3><p>%1</p>").arg(helpFile.toHtmlEscaped()));
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

} // namespace zok

#pragma once

#include "platform/seams.h"

#include <QPointer>
#include <QWidget>

class QTextBrowser;
class QWidget;

namespace zok {

// The program's own help window: a text browser over the HTML help, with contents and back.
class HelpViewer final : public Help {
public:
    HelpViewer();
    ~HelpViewer() override;
    void showContents(const QString& helpFile) override;
    void showTopic(const QString& helpFile, int topic) override;

    // The help window, once it has been opened.
    QWidget* window() const { return window_; }

private:
    void build();
    void open(const QString& helpFile, const QString& anchor);
    void nameTopic(const QString& anchor);

    QString helpFile_;

    QPointer<QWidget> window_;
    QTextBrowser* browser_ = nullptr;
};

} // namespace zok

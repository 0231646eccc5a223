#pragma once

#include "platform/seams.h"

#include <QPointer>
#include <QWidget>

class QTextBrowser;
class QWidget;

namespace zok {

// The program's own help window: a text browser over the HTML help, with contents and back,
// centred on the work area when it first opens, no larger than the work area holds.
class HelpViewer final : public Help {
public:
    explicit HelpViewer(Desktop& desktop);
    ~HelpViewer() override;
    void showContents(const QString& helpFile) override;
    void showTopic(const QString& helpFile, int topic) override;

    // The help window, once it has been opened.
    QWidget* window() const { return window_; }

private:
    void build();
    void open(const QString& helpFile, const QString& anchor);
    void nameTopic(const QString& anchor);

    Desktop& desktop_;
    QString helpFile_;

    QPointer<QWidget> window_;
    QTextBrowser* browser_ = nullptr;
};

} // namespace zok

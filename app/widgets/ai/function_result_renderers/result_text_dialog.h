#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace tavrio {

class DesktopDialogHost;

// A long value of a result card shown whole: a header with icon, title, copy
// and close, and the text selectable below it, scrolling when it does not fit.
class ResultTextDialog : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        QString icon = QStringLiteral("terminal");
        QColor iconColor;
        QString title;
        QColor titleColor;
        QString text;
        QColor textColor;
        bool monospace = true;
        int fontPx = 12;
        QString copiedToast = QStringLiteral("已复制");
        double maxWidthShare = 0.7;
        double maxHeightShare = 0.7;
    };

    ResultTextDialog(Options options, QSize window, QWidget *parent = nullptr);

    // Opens the dialog over `context`'s window; it lives until closed.
    static DesktopDialogHost *open(QWidget *context, Options options);

Q_SIGNALS:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Options _options;
};

} // namespace tavrio

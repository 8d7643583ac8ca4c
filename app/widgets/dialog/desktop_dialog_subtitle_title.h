#pragma once

#include "app/theme/desktop_layout_tokens.h"

#include <QWidget>

class QLabel;

namespace tavrio {

// A two-line dialog title: title (with an optional trailing view) over a muted subtitle.
class DesktopDialogSubtitleTitle : public QWidget
{
    Q_OBJECT

public:
    DesktopDialogSubtitleTitle(QString title, QString subtitle, const DesktopLayoutTokens &tokens,
                               QWidget *trailing = nullptr, QWidget *parent = nullptr);

    QLabel *titleLabel() const { return _title; }
    QLabel *subtitleLabel() const { return _subtitle; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *_title = nullptr;
    QLabel *_subtitle = nullptr;
    QString _subtitleText;
};

} // namespace tavrio

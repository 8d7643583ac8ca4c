#pragma once

#include "app/theme/desktop_layout_tokens.h"

#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QToolButton;

namespace tavrio {

// The header of desktop popups: icon badge, title, extra actions and close.
class DesktopPopupHeader : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        QString title;
        QString icon;
        std::vector<QWidget *> actions;
        std::function<void()> onClose;
    };

    DesktopPopupHeader(Options options, const DesktopLayoutTokens &tokens, QWidget *parent = nullptr);

    QToolButton *closeButton() const { return _close; }
    QLabel *titleLabel() const { return _title; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void restyle(const DesktopLayoutTokens &tokens);

    QColor _border;
    QLabel *_title = nullptr;
    QToolButton *_close = nullptr;
};

} // namespace tavrio

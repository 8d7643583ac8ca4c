#pragma once

#include "app/theme/desktop_layout_tokens.h"

#include <QWidget>

#include <vector>

class QLabel;
class QPushButton;

namespace tavrio {

// The mobile layout's alert dialog: a rounded surface with a title, the
// content and a row of actions at the end.
class MobileAlertDialog final : public QWidget
{
    Q_OBJECT

public:
    struct Style
    {
        QColor surface;
        QColor outline;
        TextStyle title;
        TextStyle body;
        int radius = 8;
        Rederive<Style> rederive{};

        static Style fromTokens(const DesktopLayoutTokens &tokens);
    };

    MobileAlertDialog(const QString &title, QWidget *content, std::vector<QPushButton *> actions, Style style,
                      QWidget *parent = nullptr);

    QLabel *titleLabel() const { return _title; }
    QWidget *content() const { return _content; }
    const std::vector<QPushButton *> &actions() const { return _actions; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void restyleTitle();

    Style _style;
    QLabel *_title;
    QWidget *_content;
    std::vector<QPushButton *> _actions;
};

} // namespace tavrio

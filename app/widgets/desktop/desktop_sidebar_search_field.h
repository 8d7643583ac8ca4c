#pragma once

#include "app/widgets/desktop/desktop_controls_style.h"

#include <QString>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLineEdit;

namespace tavrio {

// The compact search box of sidebars and toolbars; the clear button shows only
// while there is text, and the caller empties the field on clear.
class DesktopSidebarSearchField : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        QString hintText;
        std::function<void(const QString &)> onChanged;
        std::function<void(const QString &)> onSubmitted;
        std::function<void()> onClear;
        bool autofocus = false;
    };

    // Style: DesktopSearchFieldStyle::fromTokens(tokens, neutral).
    DesktopSidebarSearchField(Options options, DesktopSearchFieldStyle style, QWidget *parent = nullptr);

    QLineEdit *controller() const { return _edit; }
    QWidget *clearButton() const { return _clear; }
    bool focused() const { return _focused; }
    int rightPadding() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void setFocused(bool focused);
    void syncToText();
    void restyleEdit();

    Options _options;
    DesktopSearchFieldStyle _style;
    QHBoxLayout *_row = nullptr;
    QLineEdit *_edit = nullptr;
    QWidget *_clear = nullptr;
    bool _focused = false;
    bool _autofocusDone = false;
};

} // namespace tavrio

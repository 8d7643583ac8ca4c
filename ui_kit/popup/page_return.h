#pragma once

#include "ui_kit/popup/keyboard_keeper.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace ui_kit {

class KeyHold;

// A page built again on the way back to it: the keys typed meanwhile are
// held, and as soon as the like of the widget that had the keyboard when the
// page was left shows in it, that widget takes them, at its caret. When the
// page gives the keyboard elsewhere first, or the person does, the held keys
// go there and nothing more is done.
class PageReturn final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PageReturn)

public:
    static void start(QWidget *page, KeyboardKeeper::PagePlace place);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PageReturn(QWidget *page, KeyboardKeeper::PagePlace place);
    // True once it is done, the place taken or given up.
    bool offer(QWidget *candidate);
    void finish();

    QPointer<QWidget> _page;
    KeyboardKeeper::PagePlace _place;
    QPointer<KeyHold> _hold;
    bool _finished = false;
};

} // namespace ui_kit

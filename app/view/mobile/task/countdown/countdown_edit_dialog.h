#pragma once

#include <QList>

class QLineEdit;
class QWidget;

namespace tavrio {

class CountdownChip;
class DesktopDialogHost;
class ZoltTaskTimerController;

// "设置倒计时": a minute field and the dialog's quick choices. A chip, Enter
// or "确定" submits; a value above 0 becomes the limit, anything else keeps it,
// and the dialog closes either way.
class CountdownEditDialog final
{
public:
    struct Parts
    {
        DesktopDialogHost *host = nullptr;
        QLineEdit *field = nullptr;
        QList<CountdownChip *> chips;
    };

    // Built, not yet shown.
    static Parts create(QWidget *context, ZoltTaskTimerController *timer);
    // Opens it without waiting; the host deletes itself when it closes.
    static Parts open(QWidget *context, ZoltTaskTimerController *timer);
};

} // namespace tavrio

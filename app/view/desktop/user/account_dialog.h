#pragma once

#include <qcoro/qcorotask.h>

#include <QVariant>

#include <optional>

class QPushButton;
class QWidget;

namespace tavrio {

class DesktopDialogFrame;
class DesktopDialogHost;

// Opens an account dialog over `context`'s window; its close button ends it
// without a result. The host is also the dialog's "still shown" guard.
QCoro::Task<std::optional<QVariant>> runAccountDialog(QWidget *context, DesktopDialogFrame *dialog,
                                                      bool barrierDismissible = true);
// The host of a dialog that runAccountDialog opened, to close it with a value.
DesktopDialogHost *accountDialogHost(QWidget *dialog);
// "取消" and a main button twice as wide, as the account dialogs' last row;
// `width` fills a dialog footer, which otherwise packs its actions to the end.
QWidget *accountButtonRow(QPushButton *secondary, QWidget *primary, int width = 0);
QPushButton *accountSecondaryButton(const QString &text);

} // namespace tavrio

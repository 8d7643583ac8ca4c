#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLineEdit;
class QWidget;

namespace tavrio {

class DesktopDialogHost;

// A dialog with one labelled name field, "取消" and a confirm button. The
// confirm button (and Enter) hands the trimmed text to `accept`; the dialog
// ends with that text only when `accept` says so, and stays open otherwise.
class MobileNameDialog final
{
public:
    static inline const QString kCancel = QStringLiteral("取消");

    struct Options
    {
        QString title;
        QString label;
        QString hint;
        QString icon;
        QString initialText;
        QString confirmText;
        // The confirm button shows a progress indicator in place of its text.
        bool busy = false;
        // Capitalise the first letter of each sentence (input hint only).
        bool sentences = false;
        std::function<bool(const QString &trimmed)> accept;
    };

    static DesktopDialogHost *createHost(QWidget *context, Options options);
    static QCoro::Task<std::optional<QString>> show(QWidget *context, Options options);
    static QLineEdit *field(DesktopDialogHost *host);
};

} // namespace tavrio

#pragma once

#include <qcoro/qcorotask.h>

#include <optional>

class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace tavrio {

class DesktopDialogHost;

// 导入密钥: a three-line field, empty at every opening. 确定 closes with the
// trimmed text only when it is not blank; a blank one keeps the alert open.
class KeyImportDialog final
{
public:
    struct Parts
    {
        DesktopDialogHost *host;
        QPlainTextEdit *input;
        QPushButton *cancel;
        QPushButton *ok;
    };

    static Parts create(QWidget *context);
    // The trimmed key, or none when cancelled.
    static QCoro::Task<std::optional<QString>> ask(QWidget *context);
};

} // namespace tavrio

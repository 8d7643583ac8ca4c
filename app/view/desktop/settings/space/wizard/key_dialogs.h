#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

#include <optional>

class QWidget;

namespace tavrio {

class DesktopDialogHost;

// "导入密钥": one three-line field; "确定" gives its trimmed text, when not blank.
class ImportKeyDialog final
{
public:
    static inline const QString kTitle = QStringLiteral("导入密钥");
    static DesktopDialogHost *createHost(QWidget *context);
    static QCoro::Task<std::optional<QString>> show(QWidget *context);
};

// "密钥帮助": what the key id and the key are for, and why a key stays.
class KeyHelpDialog final
{
public:
    static inline const QString kTitle = QStringLiteral("密钥帮助");
    static DesktopDialogHost *createHost(QWidget *context);
    static QCoro::Task<void> show(QWidget *context);
};

} // namespace tavrio

#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

class QWidget;

namespace tavrio {

class DesktopDialogHost;

// The key step's two dialogs: the scan notice (no camera is opened) and the
// help on what the key id and the key are for.
namespace MobileKeyDialogs {

inline const QString kScanTitle = QStringLiteral("扫码导入密钥");
inline const QString kScanPending = QStringLiteral("扫码功能开发中");
inline const QString kScanManual = QStringLiteral("请使用输入框手动输入密钥");
inline const QString kClose = QStringLiteral("关闭");
inline const QString kHelpTitle = QStringLiteral("密钥帮助");
inline const QString kHelpKeyTitle = QStringLiteral("Key（密钥标识）");
inline const QString kHelpKeyText = QStringLiteral("Key用于区分网盘不同存储位置。每个存储位置都有唯一的Key标识。");
inline const QString kHelpSecretTitle = QStringLiteral("密钥（加密密钥）");
inline const QString kHelpSecretText = QStringLiteral(
    "密钥用于加密数据，确保数据安全。相同Key必须使用相同密钥，否则无法正确解密数据。");
inline const QString kHelpWarning = QStringLiteral("重要提示：网盘同一Key空间不能修改密钥，否则会导致数据无法解密。");
inline const QString kHelpOk = QStringLiteral("我知道了");

DesktopDialogHost *createScan(QWidget *context);
DesktopDialogHost *createHelp(QWidget *context);
QCoro::Task<void> showScan(QWidget *context);
QCoro::Task<void> showHelp(QWidget *context);

} // namespace MobileKeyDialogs

} // namespace tavrio

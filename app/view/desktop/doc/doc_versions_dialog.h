#pragma once

#include <QString>

class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace tavrio {

class DesktopDialogHost;
class DocVersionsController;

// "历史版本" of one document: its saved versions by time, the chosen one's text, and a
// button that makes it the document's content again.
class DocVersionsDialog final
{
public:
    static inline const QString kTitle = QStringLiteral("历史版本");
    static inline const QString kEmpty = QStringLiteral("暂无历史版本");
    static inline const QString kListName = QStringLiteral("版本列表");
    static inline const QString kPreviewName = QStringLiteral("版本内容");
    static inline const QString kClose = QStringLiteral("关闭");
    static inline const QString kRestore = QStringLiteral("恢复此版本");
    static inline const QString kRestored = QStringLiteral("已恢复此版本");
    static inline const QString kRestoreFailed = QStringLiteral("恢复此版本失败");
    static inline const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

    static DesktopDialogHost *createHost(QWidget *context, const QString &spaceId, const QString &nodeId);
    // Shows it without waiting.
    static void open(QWidget *context, const QString &spaceId, const QString &nodeId);

    static DocVersionsController *controller(DesktopDialogHost *host);
    static QListWidget *list(DesktopDialogHost *host);
    static QPlainTextEdit *preview(DesktopDialogHost *host);
    static QPushButton *restoreButton(DesktopDialogHost *host);
};

} // namespace tavrio

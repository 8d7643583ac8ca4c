#pragma once

#include "agent/src/agent/entity/device_file_results.h"
#include "app/view/mobile/devices/mobile_info_row.h"

#include <QList>
#include <QString>

class QWidget;

namespace tavrio {

class DesktopDialogHost;

// The explorer's bottom sheets: a file's menu, its information and the text preview.
class MobileFileSheets final
{
public:
    static inline const QString kInfo = QStringLiteral("查看信息");
    static inline const QString kPreview = QStringLiteral("预览文件");
    static inline const QString kSave = QStringLiteral("保存到手机");
    static inline const QString kInfoTitle = QStringLiteral("文件信息");
    static inline const QString kClose = QStringLiteral("关闭");

    enum class Choice { none, info, preview, save };

    // Closes with the chosen entry as an int.
    static DesktopDialogHost *createMenuHost(QWidget *context, const agent::DirectoryItem &item);
    static QList<MobileInfoRow::Entry> infoEntries(const agent::DirectoryItem &item);
    static DesktopDialogHost *createInfoHost(QWidget *context, const agent::DirectoryItem &item);
    // 85 % of the window high; the text is read-only and selectable.
    static DesktopDialogHost *createPreviewHost(QWidget *context, const QString &name, const QString &text);
};

} // namespace tavrio

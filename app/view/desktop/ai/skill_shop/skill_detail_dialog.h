#pragma once

#include "app/service/skill_shop/skill_shop_records.h"

#include <qcoro/qcorotask.h>

#include <QWidget>

namespace tavrio {

class DesktopDialogHost;
class SkillShopController;

// The details of one shop skill: status, description, prompt, attachments and
// facts, with install or uninstall. Its content is taken when it opens.
class SkillDetailDialog final
{
public:
    static inline const QString kStatus = QStringLiteral("状态");
    static inline const QString kDescription = QStringLiteral("描述");
    static inline const QString kPrompt = QStringLiteral("提示词");
    static inline const QString kInfo = QStringLiteral("信息");
    static inline const QString kDownloads = QStringLiteral("下载量");
    static inline const QString kRepo = QStringLiteral("开源地址");
    static inline const QString kCreated = QStringLiteral("发布时间");
    static inline const QString kUpdated = QStringLiteral("更新时间");
    static inline const QString kClose = QStringLiteral("关闭");
    static inline const QString kShowInFolder = QStringLiteral("在文件夹中显示");
    static inline const QString kConfirmTitle = QStringLiteral("确认卸载");
    static inline const QString kCancel = QStringLiteral("取消");
    static constexpr int kContentWidth = 520;

    enum class Choice { none, install, uninstall };

    static QString attachmentsTitle(int count);
    static QString uninstallMessage(const QString &name);

    // The dialog over `context`; its answer is the chosen action.
    static DesktopDialogHost *createHost(QWidget *context, const SkillShopItem &item, SkillShopController *controller);
    // Opens it and carries out the choice through the controller.
    static QCoro::Task<void> show(QWidget *context, SkillShopItem item, SkillShopController *controller);
};

} // namespace tavrio

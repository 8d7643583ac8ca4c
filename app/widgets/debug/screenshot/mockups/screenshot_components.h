#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace tavrio {

// The default design mock-ups: static pages drawn from fixed sample data, in
// the colours of the theme current at capture time. No control has a handler.
// The smaller builders are public so each piece can be looked at on its own.
class ScreenshotComponents
{
public:
    // Registers the 14 default components, in their fixed order.
    static void registerDefaults();

    // Pages of the AI team and its lists.
    static QWidget *_buildAiTeamMain(QWidget *context);
    static QWidget *_buildEmployeeList(QWidget *context);
    static QWidget *_buildSkillList(QWidget *context);
    static QWidget *_buildDeviceList(QWidget *context);
    static QWidget *_buildProjectConfig(QWidget *context);
    static QWidget *_buildSessionList(QWidget *context);
    // The employee detail page, one per tab.
    static QWidget *_buildEmployeeDetailConfig(QWidget *context);
    static QWidget *_buildEmployeeDetailSkills(QWidget *context);
    static QWidget *_buildEmployeeDetailMcp(QWidget *context);
    static QWidget *_buildEmployeeDetailPermission(QWidget *context);
    // Dialogs, the standalone conversation and the file browser.
    static QWidget *_buildCreateEmployeeDialog(QWidget *context);
    static QWidget *_buildChatConversation(QWidget *context);
    static QWidget *_buildCreateProjectDialog(QWidget *context);
    static QWidget *_buildDeviceFileBrowser(QWidget *context);

    // Shared pieces.
    static QWidget *_buildIconButton(QWidget *context, const QString &icon);
    static QWidget *_buildChatBubble(QWidget *context, const QString &text, bool isUser);
    static QWidget *_buildAvatar(QWidget *context, const QString &name, QColor colour, int radius, int letterSize);
    static QWidget *_buildToolbar(QWidget *context, const QList<QWidget *> &controls);

    // Rows and cards of the lists.
    static QWidget *_buildEmployeeRow(QWidget *context, const QString &name, const QString &role, QColor avatar,
                                      bool online, bool selected);
    static QWidget *_buildSkillRow(QWidget *context, const QString &icon, const QString &name,
                                   const QString &description, const QString &kind, bool highlighted);
    static QWidget *_buildDeviceRow(QWidget *context, const QString &kindIcon, const QString &name, const QString &role,
                                    bool local, bool online, const QString &platform, const QString &system);
    static QWidget *_buildProjectRow(QWidget *context, const QString &name, const QString &description, int skillCount,
                                     bool selected);
    static QWidget *_buildSessionCard(QWidget *context, const QString &name, const QString &preview,
                                      const QString &time, QColor avatar, int unread, bool selected, bool pinned);
    static QWidget *_buildNavPanel(QWidget *context);
    static QWidget *_buildSessionListPanel(QWidget *context);
    static QWidget *_buildSessionTile(QWidget *context, const QString &name, const QString &preview,
                                      const QString &time, QColor avatar, int unread, bool selected, bool pinned);
    static QWidget *_buildChatArea(QWidget *context);

    // Pieces of the employee detail page.
    static QWidget *_buildDetailHeader(QWidget *context);
    static QWidget *_buildDetailTabBar(QWidget *context, int selectedIndex);
    static QWidget *_buildActionBar(QWidget *context, const QString &countText);
    static QWidget *_buildPermissionActionBar(QWidget *context);
    static QWidget *_buildConfigGroupCard(QWidget *context, const QList<QWidget *> &children);
    static QWidget *_buildConfigRow(QWidget *context, const QString &icon, const QString &label, const QString &value,
                                    bool showValueBold = false, const std::optional<QString> &trailing = std::nullopt);
    static QWidget *_buildSkillDetailTile(QWidget *context, const QString &icon, const QString &name,
                                          const QString &description, const QString &kind);
    static QWidget *_buildMcpTile(QWidget *context, const QString &name, const QString &transport,
                                  const QString &address, const QString &description);
    static QWidget *_buildPermissionTypeCard(QWidget *context, const QString &icon, const QString &title, bool expanded,
                                             const std::optional<QStringList> &whiteRules = {},
                                             const std::optional<QStringList> &blackRules = {}, int whiteCount = 0);
    static QWidget *_buildPermissionRuleRow(QWidget *context, const QString &rule, bool isWhite);

    // Pieces of the dialogs and the file browser.
    static QWidget *_buildFileRow(QWidget *context, const QString &icon, const QString &name, bool isFolder,
                                  const QString &modified, const std::optional<QString> &size = std::nullopt);
};

} // namespace tavrio

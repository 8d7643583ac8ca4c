#pragma once

#include "app/service/nav/page_item.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace tavrio {

// The one place pages ask to open another page: each operation builds the
// destination's entry and pushes it onto the page history. The context is
// the calling page; the lookups that wait check it is still there.
class NavigationHelper final
{
public:
    using State = std::optional<QVariantMap>;

    static void navigateToNote(QObject *context, State state = std::nullopt);
    static void navigateToDoc(QObject *context, bool refresh = false, State state = std::nullopt);
    static void navigateToTask(QObject *context, State state = std::nullopt);
    static void navigateToNoteDetail(QObject *context, const QString &noteId);
    static void navigateToMobileNoteDetail(QObject *context, const QString &noteId);
    static void navigateToNoteShare(QObject *context, const QString &noteId);
    static void navigateToTaskDetail(QObject *context, const QString &taskId, bool isMobile = false,
                                     State state = std::nullopt,
                                     const std::optional<QString> &taskItemId = std::nullopt);
    static void navigateToTaskStatistic(QObject *context);
    static QCoro::Task<void> navigateToDocRepo(QObject *context, QString docRepoId, bool isMobile = false);
    static QCoro::Task<void> navigateToDocGroup(QObject *context, QString docGroupId,
                                                std::optional<QString> docNodeId = std::nullopt);
    static void navigateToMobileDocGroup(QObject *context, const QString &docGroupId);
    static void navigateToSearch(QObject *context, const std::optional<QString> &type = std::nullopt);
    static void navigateToTerms(QObject *context);
    static void navigateToPrivacy(QObject *context);
    static void navigateToLogin(QObject *context);
    static void navigateToDesktopImport(QObject *context, const QString &spaceId);
    static void navigateToAiEmployee(QObject *context);
    static void navigateToTerminalFullScreen(QObject *context, const QString &terminalId);
    // Shows or hides the terminal list in the frame's pinned view; the view
    // layer installs how (this library has no widgets). Without it, the route.
    using PinnedToggler = std::function<void(QObject *context)>;
    static void setTerminalListToggler(PinnedToggler toggler);
    static void navigateToTerminalList(QObject *context);
    // The settings window is no page: the view layer installs how it opens.
    using SettingsOpener = std::function<void(QObject *context, const std::optional<QString> &initialCategory)>;
    static void setSettingsOpener(SettingsOpener opener);
    static void navigateToSettings(QObject *context, const std::optional<QString> &initialCategory = std::nullopt);

    static void initialize();
    static PageItem createPageItem(const QString &location, State params = std::nullopt, State state = std::nullopt);
    static void updateCurrentParams(const QVariantMap &params);
    static void removePageItemByKey(const QString &key);

    static QString getRouteName(const QString &location);

private:
    static void push(QObject *context, const QString &location, State params = std::nullopt,
                     State state = std::nullopt);
};

} // namespace tavrio

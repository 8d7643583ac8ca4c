#pragma once

#include "app/service/sync/sync_state_event.h"
#include "app/utils/load_more_state.h"
#include "app/view/mobile/main/mobile_tab_filters.h"
#include "cloud_client/src/protocol/note_records.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QDate>
#include <QList>
#include <QStringList>

#include <map>
#include <optional>

namespace tavrio {

struct EditEvent;
class SyncRefreshMixin;

// The notes tab of the mobile home: the space's notes newest first, paged by
// a strict create-time cursor, filtered by tags and one day; the counts, the
// heat map and the tag list the drawer shows.
class MobileNoteController final : public ui_kit::MvcContextController, public MobileTabFilters
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 20;
    // How near the end of the list a scroll asks for the next page.
    static constexpr int kLoadMoreSlack = 48;

    explicit MobileNoteController(QObject *parent = nullptr);
    ~MobileNoteController() override;

    QString keyword;
    QStringList tagList;
    QStringList selectTags;
    std::optional<QDate> selectedDay;
    QList<cloud_client::ZoltNote> noteList;
    std::map<QDate, int> heartMap;
    std::optional<QString> allCount;
    std::optional<QString> weekCount;
    LoadMoreState loadMoreState;
    int tabIndex = 0;

    void onInitState(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onDispose() override;

    QCoro::Task<void> refresh(RefreshType type = RefreshType::incremental);
    QCoro::Task<void> fetchNote(bool reload = false);
    QCoro::Task<void> fetchNoteCount();
    QCoro::Task<void> fetchHeartMap();
    QCoro::Task<void> fetchTags();
    QCoro::Task<void> loadMore();
    QCoro::Task<void> syncAndRefresh();
    QCoro::Task<void> createRichTextNote();
    QCoro::Task<void> createMindMapNote();

    // The list's scroll position changed: near the end a page loads, away
    // from it a failed page may be asked again.
    void onScrollUpdate(int pixels, int maxExtent);
    void setTabIndex(int index);

    // The drawer's side.
    ui_kit::MvcController *notifier() override { return this; }
    QStringList tagNames() const override { return tagList; }
    bool isSelectTag(const QString &tag) const override { return selectTags.contains(tag); }
    void toggleTag(const QString &tag) override;
    std::map<QDate, int> heatMapData() const override { return heartMap; }
    std::optional<QDate> selectDate() const override { return selectedDay; }
    void updateSelectDate(const QDate &day) override;
    void jumpToTop() override;
    std::optional<QString> allTotal() const override { return allCount; }
    std::optional<QString> weekTotal() const override { return weekCount; }
    void refreshCounts() override;
    bool showsTaskSubTab() const override { return tabIndex == 1; }
    MobileTabFilters *taskController() override;

    // The task sub-tab's controller, made on first use; none when no task tab is installed.
    ui_kit::MvcController *taskTabController();

Q_SIGNALS:
    // The page animates its list back to the top.
    void jumpToTopRequested();

private:
    QCoro::Task<void> incrementalRefresh();
    // Writes announced from outside the tab: one incremental refresh at a
    // time, and one more after it when writes came meanwhile.
    void refreshForWrites();
    QCoro::Task<void> refreshWhileWritesCome();
    QCoro::Task<void> createNote(QString type, std::optional<QString> content);
    QCoro::Task<void> onEditEvent(EditEvent event);
    QString dayText() const;
    QString spaceId() const;

    ui_kit::MvcController *_taskController = nullptr;
    ui_kit::MvcViewBase *_state = nullptr;

    SyncRefreshMixin *_sync;
    bool _listening = false;
    QString _listeningSpace;
    bool _refreshingForWrites = false;
    bool _writesSinceRefresh = false;
};

} // namespace tavrio

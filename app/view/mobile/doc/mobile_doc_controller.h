#pragma once

#include "app/utils/load_more_state.h"
#include "app/view/mobile/main/mobile_tab_filters.h"
#include "cloud_client/src/protocol/doc_records.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QStringList>

#include <map>
#include <optional>

namespace tavrio {

class SyncRefreshMixin;
struct EditEvent;

// The documents tab of the mobile home: the space's repositories newest
// first, paged by a strict create-time cursor and narrowed by tags; each
// repository's folder and document counts, the document counts, the heat map
// and the tag list the drawer shows.
class MobileDocController final : public ui_kit::MvcContextController, public MobileTabFilters
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 20;
    // How near the end of the list a scroll asks for the next page.
    static constexpr int kLoadMoreSlack = 48;

    explicit MobileDocController(QObject *parent = nullptr);
    ~MobileDocController() override;

    QList<cloud_client::DuvuZirRepository> repositories;
    QStringList tags;
    QStringList selectTags;
    std::optional<QDate> selectedDay;
    QHash<QString, int> folderCounts;
    QHash<QString, int> docCounts;
    int statsGeneration = 0;
    LoadMoreState loadMoreState;
    std::optional<int> savedScrollOffset;
    std::map<QDate, int> heatMap;
    std::optional<QString> allCount;
    std::optional<QString> weekCount;

    void onInitState(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onDispose() override;

    QCoro::Task<void> refresh();
    QCoro::Task<void> reload();
    QCoro::Task<void> syncAndRefresh();
    QCoro::Task<void> queryDocList();
    QCoro::Task<void> loadMore();
    QCoro::Task<void> fetchHeartMap();
    // Counts the page's repositories not yet counted, all at once; results of
    // an older generation than the current one are dropped.
    QCoro::Task<void> fetchRepoStats(QList<cloud_client::DuvuZirRepository> page, int generation);

    int folderCountFor(const cloud_client::DuvuZirRepository &repo) const;
    int docCountFor(const cloud_client::DuvuZirRepository &repo) const;

    // The list's scroll position changed: near the end a page loads, away
    // from it a failed page may be asked again.
    void onScrollUpdate(int pixels, int maxExtent);

    // The drawer's side.
    ui_kit::MvcController *notifier() override { return this; }
    QStringList tagNames() const override { return tags; }
    bool isSelectTag(const QString &tag) const override { return selectTags.contains(tag); }
    void toggleTag(const QString &tag) override;
    std::map<QDate, int> heatMapData() const override { return heatMap; }
    std::optional<QDate> selectDate() const override { return selectedDay; }
    void updateSelectDate(const QDate &day) override;
    void jumpToTop() override;
    std::optional<QString> allTotal() const override { return allCount; }
    std::optional<QString> weekTotal() const override { return weekCount; }
    void refreshCounts() override;

Q_SIGNALS:
    // The page animates its list back to the top.
    void jumpToTopRequested();
    // The page jumps its list to this offset once laid out.
    void restoreScrollRequested(int offset);

private:
    // A repository, folder or document deleted on another device.
    void onDeletedElsewhere(const EditEvent &event);
    // The shown repositories are counted again, and the drawer's totals.
    void recount();
    void recountNow();

    bool _watchingCounts = false;
    QString _listeningSpace;
    bool _recountQueued = false;
    QCoro::Task<void> fetchTags();
    // The tags again after a repository or a tag was written, here or received: a selected
    // tag that went away filters the list no more.
    QCoro::Task<void> followTags();
    QCoro::Task<void> fetchDocCount();
    QCoro::Task<void> fetchDocList(bool reset);
    QCoro::Task<void> countRepo(QString repoUuid, int generation);
    QString spaceId() const;

    SyncRefreshMixin *_sync;
};

} // namespace tavrio

#pragma once

#include "app/utils/load_more_state.h"
#include "cloud_client/src/protocol/link_records.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavrio {

class ZoltLinkService;

// The link set list: its search text, the sets loaded so far, paging by the
// creation time of the oldest loaded set, and where the list was scrolled to.
class ZoltLinkSetController final : public ui_kit::MvcContextController
{
    Q_OBJECT

public:
    static inline const QString kCreateFailedPrefix = QStringLiteral("创建失败: ");
    // How close to the end of the list a further page is asked for.
    static constexpr int kLoadMoreExtent = 48;

    explicit ZoltLinkSetController(QObject *parent = nullptr);
    ~ZoltLinkSetController() override;

    ZoltLinkService &linkService();
    // Tests hand in the service; the list takes the current space's.
    void setLinkService(ZoltLinkService *service) { _linkService = service; }

    const QString &searchText() const { return _searchText; }
    const QList<cloud_client::ZoltLinkSet> &linkSets() const { return _linkSets; }
    const LoadMoreState &loadMoreState() const { return _loadMoreState; }
    std::optional<int> savedOffset() const { return _savedOffset; }

    void onInitState(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onDidUpdateWidget(QWidget *context, ui_kit::MvcController *old) override;

    // The search field's text as typed; each change reloads the list.
    void setSearchText(const QString &text);
    QCoro::Task<void> refresh();
    // Throws what the service throws.
    QCoro::Task<void> fetchLinkSetList(bool refresh = false);
    QCoro::Task<void> loadMore();
    // The footer's retry after a failed further page.
    QCoro::Task<void> retryLoadMore();
    // Every scroll change of the list, with the offset and the furthest offset.
    void onScrollUpdate(int offset, int maxExtent);
    void restoreScrollPosition();

    QCoro::Task<void> createLinkSet(cloud_client::ZoltLinkSet set);
    QCoro::Task<void> deleteLinkSet(cloud_client::ZoltLinkSet set);
    // The search row's quick creation: a set titled with the search text. The
    // field empties on success; a failure is told and keeps the text.
    QCoro::Task<void> createLinkSetWithTitle();

Q_SIGNALS:
    // The view jumps its list to `offset` after the next frame.
    void scrollRestoreRequested(int offset);

private:
    ZoltLinkService *_linkService = nullptr;
    QString _searchText;
    std::optional<int> _savedOffset;
    QList<cloud_client::ZoltLinkSet> _linkSets;
    LoadMoreState _loadMoreState;
    // Numbers the loads: an answer to a load that a newer refresh has overtaken
    // is dropped, so an older keyword's sets never replace a newer one's.
    quint64 _generation = 0;
};

} // namespace tavrio

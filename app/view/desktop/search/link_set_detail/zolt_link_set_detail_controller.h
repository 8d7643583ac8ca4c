#pragma once

#include "app/view/desktop/search/link_set_detail/link_target.h"
#include "cloud_client/src/protocol/entity_records.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrio {

class ZoltLinkService;

namespace global_search {
class SearchResult;
}

// One link set shown beside a mind map: its links filtered by kind and text,
// with adding from a search hit, linking a quickly created note or task and
// deleting a link; the links are read again from the link service after
// every change.
class ZoltLinkSetDetailController final : public ui_kit::MvcContextController, public ui_kit::MvcMixin
{
    Q_OBJECT

public:
    static inline const QString kNote = QStringLiteral("note");
    static inline const QString kDoc = QStringLiteral("doc");
    static inline const QString kTask = QStringLiteral("task");

    static inline const QString kDefaultTitle = QStringLiteral("澜序链详情");
    static inline const QString kDuplicate = QStringLiteral("该链接已存在");
    static inline const QString kAdded = QStringLiteral("链接添加成功");
    static inline const QString kAddFailed = QStringLiteral("添加链接失败: ");
    static inline const QString kNoteLinked = QStringLiteral("笔记已添加到澜序链");
    static inline const QString kTaskLinked = QStringLiteral("任务已添加到澜序链");
    static inline const QString kLinkFailed = QStringLiteral("添加到澜序链失败: ");
    static inline const QString kDeleteFailed = QStringLiteral("删除链接失败: ");

    explicit ZoltLinkSetDetailController(QString linkSetUuid, QObject *parent = nullptr);
    ~ZoltLinkSetDetailController() override;

    QString linkSetUuid;
    QString searchText;
    std::optional<QString> typeFilter;
    std::optional<cloud_client::ZoltLinkSet> linkSet;
    QList<cloud_client::ZoltLink> shownLinks;
    QList<cloud_client::ZoltLink> allLinks;

    // The link service of the current space unless a test set one.
    ZoltLinkService &linkService();
    void setLinkService(ZoltLinkService *service) { _service = service; }

    QString title() const;
    int noteCount() const { return countOf(kNote); }
    int docCount() const { return countOf(kDoc); }
    int taskCount() const { return countOf(kTask); }

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;

    QCoro::Task<void> refresh();
    QCoro::Task<void> fetchLinkList();
    void setType(std::optional<QString> type);
    void onSearchChanged(const QString &text);

    QCoro::Task<void> addLink(LinkTarget target);
    // A hit picked in the global search.
    QCoro::Task<void> addLinkFromSearch(const global_search::SearchResult &hit);
    // A quickly created note or task becomes a link of this set at once.
    QCoro::Task<void> linkNote(cloud_client::ZoltNote note);
    QCoro::Task<void> linkTask(cloud_client::ZoltTask task);
    // After the user confirmed; a failure leaves the list as it was.
    QCoro::Task<void> deleteLink(QString linkUuid);

    // The list key of a link: its type, "_" and its target (its own uuid without one).
    static QString linkKey(const cloud_client::ZoltLink &link);

Q_SIGNALS:
    // Each toast, for the view and for tests.
    void toastRequested(const QString &text);

private:
    int countOf(const QString &type) const;
    void applyFilters();
    QCoro::Task<QList<cloud_client::ZoltLink>> filterDeletedContent(QList<cloud_client::ZoltLink> links);
    QCoro::Task<void> createAndReload(cloud_client::ZoltLink link, QString done, QString failure);
    void toast(const QString &text);
    // Links or the set written by anyone (another page, the assistant, another device): the
    // panel reads them again, one round at a time.
    void onWritten();
    QCoro::Task<void> followWrites();

    ZoltLinkService *_service = nullptr;
    bool _following = false;
    bool _writtenAgain = false;
};

} // namespace tavrio

/*
 * Searches the documents of one repository by keyword on the service and narrows the hits by tag
 * and day on the client. Changing a filter stores it first and then starts performSearch(), which
 * copies its inputs before waiting; a counter makes sure that only the latest search writes its
 * outcome. A listener on the edit service leaves the page when the repository is deleted
 * elsewhere.
 */
#include "app/view/mobile/doc/search/mobile_doc_repo_search_controller.h"

#include "app/service/content/content_support.h"
#include "app/service/doc/doc_service_impl.h"
#include "app/service/edit/edit_service_impl.h"
#include "app/service/search/doc_search_result.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/note/tag_popup_controller.h"
#include "app/view/mobile/doc/mobile_doc_deletions.h"

#include <QDebug>
#include <QPointer>
#include <QTimer>

#include <exception>

namespace tavrio {

namespace {

// Compares calendar days in local time, so the hour is ignored. At UTC+8, 20:00 UTC on the 1st
// counts as the 2nd. A document without a creation time matches no day.
bool sameLocalDay(const std::optional<base::DateTime> &created, const QDateTime &day)
{
    if (!created)
        return false;
    return QDateTime::fromMSecsSinceEpoch(created->ms()).toLocalTime().date() == day.toLocalTime().date();
}

// Tags are stored as one comma-separated text. From "a, b" the parts are "a" and "b" once trimmed;
// the match is exact, so "B" or a part of a name does not count.
bool carriesTag(const std::optional<QString> &tags, const QString &tag)
{
    if (!tags)
        return false;
    for (const QString &part : tags->split(QLatin1Char(',')))
        if (part.trimmed() == tag)
            return true;
    return false;
}

} // namespace

MobileDocRepoSearchController::MobileDocRepoSearchController(std::optional<QDateTime> date_,
                                                             std::optional<QString> tag_, QString docRepoId_,
                                                             QObject *parent)
    : MvcContextController(parent), docRepoId(std::move(docRepoId_)), tag(std::move(tag_)), date(std::move(date_)),
      _tagPicker(std::make_shared<TagPopupController>(TagPopupController::kDocType)),
      _spaceId(SpaceUtil::getCurrentSpaceId())
{
    QPointer<MobileDocRepoSearchController> self(this);
    EditServiceImpl::getInstance(_spaceId).addListener(this, [self](const EditEvent &event) -> QCoro::Task<void> {
        if (self)
            self->onDeletedElsewhere(event);
        co_return;
    });
}

MobileDocRepoSearchController::~MobileDocRepoSearchController()
{
    // Uses the id stored at construction, so the listener is removed from the same service it was
    // added to even if the current space has changed.
    EditServiceImpl::getInstance(_spaceId).removeListener(this);
}

void MobileDocRepoSearchController::onDeletedElsewhere(const EditEvent &event)
{
    if (event.type != EditEventType::docRepoDeleted || event.id != docRepoId)
        return;
    // After this event's other listeners, so none of them meets a page being torn down.
    QPointer<MobileDocRepoSearchController> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && self->mounted())
            mobile_doc_deletions::leaveToRepositoryList(self->context(), self->docRepoId);
    });
}

// Looked up at the first use and kept, so later searches go to the same service.
DocServiceImpl &MobileDocRepoSearchController::docService()
{
    if (!_docService)
        _docService = &DocServiceImpl::getInstance(SpaceUtil::getCurrentSpaceId());
    return *_docService;
}

// Tries the form with milliseconds first, then the plain one. Empty or unreadable text gives no
// date, and so no filter.
std::optional<QDateTime> MobileDocRepoSearchController::parseRouteDate(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid())
        time = QDateTime::fromString(text, Qt::ISODate);
    if (!time.isValid())
        return std::nullopt;
    return time;
}

void MobileDocRepoSearchController::onInit(QWidget *, ui_kit::MvcViewBase *)
{
    QPointer<MobileDocRepoSearchController> self(this);
    // After the first frame, and only while the page is still shown.
    QTimer::singleShot(0, this, [self] {
        if (self && self->mounted())
            content::startDetached(self->performSearch(), QStringLiteral("搜索文档失败"));
    });
}

// Carries the visible state over to the controller that takes the old one's place, overriding the
// tag and date it was constructed with; docRepoId stays its own.
void MobileDocRepoSearchController::onReplace(QWidget *, ui_kit::MvcController *old)
{
    auto *previous = qobject_cast<MobileDocRepoSearchController *>(old);
    if (!previous)
        return;
    _docService = previous->_docService;
    keyword = previous->keyword;
    results = previous->results;
    hasError = previous->hasError;
    tag = previous->tag;
    date = previous->date;
    _tagPicker = previous->_tagPicker;
    // Shares the counter itself, not its value, so a search started on either controller outdates
    // those still running on the other.
    _serial = previous->_serial;
    updateView();
}

// Only stores the text; the search reads and trims it when it is started.
void MobileDocRepoSearchController::setKeyword(const QString &text)
{
    keyword = text;
}

QCoro::Task<void> MobileDocRepoSearchController::performSearch()
{
    QPointer<MobileDocRepoSearchController> self(this);
    const QString needle = keyword.trimmed();
    const std::optional<QDateTime> day = date;
    const std::optional<QString> wanted = hasTagFilter() ? tag : std::nullopt;
    // Each search takes the next number. If search 1 is still waiting when search 2 starts, the
    // counter stands at 2, so search 1 finds 2 instead of its own 1 and drops its hits.
    const int serial = ++*_serial;
    std::shared_ptr<int> serials = _serial;
    setLoading(true);
    hasError = false;
    updateView();
    QList<Hit> found;
    bool failed = false;
    try {
        // Without a repository the search would reach every repository's documents.
        QList<cloud_client::DuvuZirNodeContent> contents;
        if (!docRepoId.isEmpty())
            contents = co_await docService().searchDocByKeyword(docRepoId, needle);
        for (const auto &content : contents) {
            if (day && !sameLocalDay(content.createTime, *day))
                continue;
            if (wanted && !carriesTag(content.tags, *wanted))
                continue;
            found << std::make_shared<const global_search::DocSearchResult>(content);
        }
    } catch (const std::exception &error) {
        qWarning().noquote() << "搜索文档失败:" << error.what();
        // Kept in a local, because the controller may be gone and must not be touched before the
        // check below.
        failed = true;
    }
    // An outdated search also leaves the loading state alone, as that belongs to the newer one.
    if (!self || *serials != serial)
        co_return;
    setLoading(false);
    if (failed)
        hasError = true;
    else
        results = found;
    updateView();
}

void MobileDocRepoSearchController::updateTagFilter(const std::optional<QString> &next)
{
    tag = next;
    // Keeps the picker in step with the filter; an empty tag clears its selection just as a
    // missing one does.
    _tagPicker->selectTags = next && !next->isEmpty() ? QStringList{*next} : QStringList{};
    content::startDetached(performSearch(), QStringLiteral("搜索文档失败"));
    updateView();
}

void MobileDocRepoSearchController::updateDateFilter(const std::optional<QDateTime> &next)
{
    date = next;
    content::startDetached(performSearch(), QStringLiteral("搜索文档失败"));
}

void MobileDocRepoSearchController::clearDateFilter()
{
    updateDateFilter(std::nullopt);
}

void MobileDocRepoSearchController::removeFocus()
{
    Q_EMIT focusRemovalRequested();
}

void MobileDocRepoSearchController::toggleDrawerTag(const QString &name)
{
    _tagPicker->toggleTag(name);
    const QStringList selected = _tagPicker->selectTags;
    // The filter holds a single tag, so the first one left after the toggle wins and
    // updateTagFilter() cuts the picker's selection down to it. With none left the filter is
    // cleared.
    updateTagFilter(selected.isEmpty() ? std::nullopt : std::optional<QString>(selected.first()));
}

} // namespace tavrio

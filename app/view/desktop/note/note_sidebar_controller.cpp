/*
 * Connects the note sidebar to the sidebar service of one space. Search text, sort mode, filters,
 * current note and scroll offset live in that service, and the getters here read them from it
 * directly. Changes go the other way: a coroutine awaits the service and then asks the view to
 * update. onInit() subscribes to the service's changes and starts the first refresh, so later
 * changes reach the view only once it has run.
 */
#include "app/view/desktop/note/note_sidebar_controller.h"

#include "app/service/content/content_support.h"
#include "app/service/nav/navigation_helper.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/note/note_sidebar_service_impl.h"
#include "app/view/desktop/note/note_card_controller.h"
#include "app/view/desktop/note/note_types.h"

#include <QWidget>

namespace tavrio {

NoteSidebarController::NoteSidebarController(QString spaceId, QObject *parent)
    : ui_kit::MvcContextController(parent), _spaceId(std::move(spaceId))
{
}

NoteSidebarController::~NoteSidebarController() = default;

NoteSidebarServiceImpl &NoteSidebarController::sidebarService() const
{
    return NoteSidebarServiceImpl::getInstance(_spaceId);
}

void NoteSidebarController::onInit()
{
    // A second run would connect the signal again, and each change would then update the view
    // twice.
    if (_initialised)
        return;
    _initialised = true;
    connect(&sidebarService(), &NoteSidebarService::changed, this, &ui_kit::MvcController::updateView);
    // Tracked, so nothing outlives the services it reads.
    content::startDetached(refresh(), QStringLiteral("刷新笔记列表失败"));
}

// The controller can be destroyed while the service call is suspended, so the QPointer is taken
// before co_await and tested before the controller is touched again. The setters below follow the
// same pattern.
QCoro::Task<void> NoteSidebarController::refresh()
{
    QPointer<NoteSidebarController> self(this);
    co_await sidebarService().refreshInBackground();
    if (self)
        updateView();
}

// The text is taken by value, because a reference parameter could dangle once the coroutine is
// suspended and the caller has moved on.
QCoro::Task<void> NoteSidebarController::searchNotes(QString text)
{
    QPointer<NoteSidebarController> self(this);
    co_await sidebarService().searchNotes(text);
    if (self)
        updateView();
}

QCoro::Task<void> NoteSidebarController::setSortMode(NoteSidebarSortMode mode)
{
    QPointer<NoteSidebarController> self(this);
    co_await sidebarService().setSortMode(mode);
    if (self)
        updateView();
}

QCoro::Task<void> NoteSidebarController::setDateFilter(std::optional<QDateTime> date)
{
    QPointer<NoteSidebarController> self(this);
    co_await sidebarService().setSelectedDate(date);
    if (self)
        updateView();
}

QCoro::Task<void> NoteSidebarController::setTagFilters(QStringList names)
{
    QPointer<NoteSidebarController> self(this);
    co_await sidebarService().setSelectedTags(names);
    if (self)
        updateView();
}

QCoro::Task<void> NoteSidebarController::clearFilters()
{
    QPointer<NoteSidebarController> self(this);
    co_await sidebarService().clearFilters();
    if (self)
        updateView();
}

// currentNoteId is assigned directly as a field of the service, so the view is updated explicitly
// here.
void NoteSidebarController::updateCurrentNoteId(const QString &noteId)
{
    sidebarService().currentNoteId = noteId;
    updateView();
}

bool NoteSidebarController::isCurrentNote(const QString &uuid) const
{
    return sidebarService().isCurrentNote(uuid);
}

// Keeps one card per uuid: a known note gets the present keyword and its newest data in the
// existing card, so pointers handed out earlier stay in use. A new card is stored under its uuid
// for the next call.
NoteCardController *NoteSidebarController::getOrCreateNoteCardController(const cloud_client::ZoltNote &note)
{
    const QString uuid = note.uuid.toString();
    if (NoteCardController *card = _cards.value(uuid)) {
        card->setKeyword(searchKeyword());
        card->takeNote(note);
        return card;
    }
    auto *card = new NoteCardController(note, this);
    card->setKeyword(searchKeyword());
    _cards.insert(uuid, card);
    return card;
}

void NoteSidebarController::navigateToNoteDetail(QWidget *context, const QString &uuid)
{
    NavigationHelper::navigateToNoteDetail(context ? static_cast<QObject *>(context) : this->context(), uuid);
}

QCoro::Task<void> NoteSidebarController::create(QWidget *context, QString type, std::optional<QString> content)
{
    // Held by QPointer, as the widget may be closed while createNote() is pending. The note is
    // still created then; only the jump to it is skipped.
    QPointer<QWidget> guard(context ? context : this->context());
    cloud_client::ZoltNote note;
    note.noteType = type;
    note.noteContent = content;
    const auto created = co_await NoteServiceImpl::getInstance(_spaceId).createNote(note);
    if (created && guard)
        NavigationHelper::navigateToNoteDetail(guard, created->uuid.toString());
}

QCoro::Task<void> NoteSidebarController::createRichTextNote(QWidget *context)
{
    // Rich text starts with the content "[]", while a mind map is created with no content set at
    // all.
    co_await create(context, NoteTypes::kRichText, QStringLiteral("[]"));
}

QCoro::Task<void> NoteSidebarController::createMindMapNote(QWidget *context)
{
    co_await create(context, NoteTypes::kMindMap, std::nullopt);
}

QList<cloud_client::ZoltNote> NoteSidebarController::noteList() const
{
    return sidebarService().notes();
}

QStringList NoteSidebarController::tagList() const
{
    return sidebarService().allNoteTags();
}

QStringList NoteSidebarController::selectedTags() const
{
    return sidebarService().selectedTags();
}

std::optional<QDateTime> NoteSidebarController::selectedDate() const
{
    return sidebarService().selectedDate();
}

// Month and day without padding or year: 5 March reads "3/5".
QString NoteSidebarController::selectedDateLabel() const
{
    const auto date = selectedDate();
    if (!date)
        return kDateLabel;
    return QString::number(date->date().month()) + QLatin1Char('/') + QString::number(date->date().day());
}

NoteSidebarSortMode NoteSidebarController::sortMode() const
{
    return sidebarService().sortMode();
}

QString NoteSidebarController::sortLabel(NoteSidebarSortMode mode)
{
    // There is no default case, so compilers can warn when a new mode is not handled; updatedDesc
    // leaves the switch and takes the return below.
    switch (mode) {
    case NoteSidebarSortMode::createdDesc: return QStringLiteral("创建");
    case NoteSidebarSortMode::titleAsc: return QStringLiteral("标题");
    case NoteSidebarSortMode::updatedDesc: break;
    }
    return QStringLiteral("更新");
}

QString NoteSidebarController::sortMenuText(NoteSidebarSortMode mode)
{
    switch (mode) {
    case NoteSidebarSortMode::createdDesc: return QStringLiteral("最近创建");
    case NoteSidebarSortMode::titleAsc: return QStringLiteral("标题 A-Z");
    case NoteSidebarSortMode::updatedDesc: break;
    }
    return QStringLiteral("最近更新");
}

QString NoteSidebarController::sortLabel() const
{
    return sortLabel(sortMode());
}

bool NoteSidebarController::hasActiveFilters() const
{
    return sidebarService().hasActiveFilters();
}

// No keyword and an empty one both come out as an empty string, so isSearchMode() treats them
// alike.
QString NoteSidebarController::searchKeyword() const
{
    return sidebarService().searchKeyword().value_or(QString());
}

bool NoteSidebarController::isSearchMode() const
{
    return !searchKeyword().isEmpty();
}

// The first match wins: loading hides an earlier failure, and a failure hides the filter texts, so
// a failed load is not reported as having no matches.
QString NoteSidebarController::emptyText() const
{
    const auto &service = sidebarService();
    if (service.isLoading())
        return kLoading;
    if (service.loadFailure())
        return kLoadFailed + *service.loadFailure();
    return hasActiveFilters() ? kNoMatch : kEmpty;
}

std::optional<double> NoteSidebarController::scrollOffset() const
{
    return sidebarService().savedScrollOffset;
}

// Leaves out updateView(), since this only records the offset for scrollOffset() to return later.
void NoteSidebarController::saveScrollOffset(double offset)
{
    sidebarService().savedScrollOffset = offset;
}

} // namespace tavrio

/*
 * Small steps around a note's editor: reloading on a flagged edit event, turning a failed fetch
 * into text, showing a toast, and saving before a search opens. The last one keeps its state as a
 * property on the widget, set by openSearchAfterStoring() and cleared by storeThenOpen() once the
 * save has ended.
 */
#include "app/view/desktop/note/note_controller_support.h"

#include "app/service/content/content_support.h"
#include "app/service/edit/edit_service_impl.h"
#include "app/view/desktop/note/note_item_provider.h"
#include "app/widgets/app/toast.h"
#include "base/error.h"

#include <QDebug>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace tavrio {

void listenForNoteReload(const QString &spaceId, QObject *owner, std::function<QCoro::Task<void>()> reload)
{
    EditServiceImpl::getInstance(spaceId).addListener(owner, [reload](const EditEvent &event) -> QCoro::Task<void> {
        // Only a boolean true counts: any other value reads as no.
        const bool wanted = event.type == EditEventType::docUpdated && event.extra && event.extra->is_object()
                            && event.extra->value("refresh", base::Json()) == base::Json(true);
        if (wanted)
            co_await reload();
    });
}

QCoro::Task<std::optional<QString>> fetchNoteContent(NoteItemProvider &provider, QString unreadable, QString logTag)
{
    try {
        // Only a std::exception becomes text; anything else thrown passes through to the caller.
        co_await provider.fetchContent();
    } catch (const std::exception &e) {
        const QString error = unreadable + base::errorMessage(e);
        qWarning().noquote() << logTag << error;
        co_return error;
    }
    co_return std::nullopt;
}

void toastIfShown(QWidget *context, const QString &text)
{
    if (context)
        Toast::show(context, text);
}

namespace {

constexpr char kSearchOpening[] = "tavrioSearchOpening";

QCoro::Task<void> storeThenOpen(QPointer<QWidget> context, std::function<QCoro::Task<void>()> store,
                                std::function<void(QWidget *)> open)
{
    try {
        co_await store();
    } catch (const std::exception &e) {
        // The search still opens: it shows what is stored.
        qWarning().noquote() << QStringLiteral("保存笔记失败:") << base::errorMessage(e);
    }
    if (!context)
        co_return;
    // An invalid QVariant removes the property. It goes before open() so that an exception there
    // cannot leave the widget blocked.
    context->setProperty(kSearchOpening, QVariant());
    open(context);
}

} // namespace

void openSearchAfterStoring(QWidget *context, std::function<QCoro::Task<void>()> store,
                            std::function<void(QWidget *)> open)
{
    if (!context || context->property(kSearchOpening).toBool())
        return;
    // Set before the task is made: QCoro tasks start at once, so a save that finishes without
    // waiting clears the flag inside the next statement, and setting it later would block this
    // widget for good.
    context->setProperty(kSearchOpening, true);
    content::startDetached(storeThenOpen(context, std::move(store), std::move(open)), QStringLiteral("打开搜索失败"));
}

} // namespace tavrio

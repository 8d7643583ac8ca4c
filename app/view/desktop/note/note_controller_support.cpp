#include "app/view/desktop/note/note_controller_support.h"

#include "app/service/edit/edit_service_impl.h"
#include "app/view/desktop/note/note_item_provider.h"
#include "app/widgets/app/toast.h"
#include "base/error.h"

#include <QDebug>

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

} // namespace tavrio

/*
 * Turns a spec's Markdown into a rich note, stores it through the note service of the current
 * space and reports the result. Empty content, a refused create and an exception all end in the
 * same toast and return value, so callers see no exception from the conversion or the create call.
 */
#include "app/view/desktop/ai/employee/message_tab/detail_panel/spec_note_saver.h"

#include "app/service/note/note_service_impl.h"
#include "app/utils/space_util.h"
#include "app/widgets/ai/editor_markdown_converter.h"
#include "app/widgets/app/toast.h"

#include "base/error.h"

#include <QPointer>
#include <QWidget>

namespace tavrio {

// The spec is taken by value because the coroutine outlives the call that started it.
QCoro::Task<QString> SpecNoteSaver::save(QWidget *context, SpecItemData spec)
{
    // The widget may be destroyed during the waits; the toast then gets a null context.
    QPointer<QWidget> guard(context);
    QString outcome;
    if (spec.content.isEmpty()) {
        outcome = kEmpty;
    } else {
        try {
            const QString spaceId = SpaceUtil::getCurrentSpaceId();
            EditorMarkdownConverter converter;
            const base::Json elements = co_await converter.parseMarkdown(spaceId, spec.content);
            cloud_client::ZoltNote note;
            note.title = spec.title;
            note.noteType = QStringLiteral("rich");
            note.noteContent = co_await converter.toStoredJson(elements);
            note.textContent = spec.content;
            note.previewContent = converter.previewTexts(elements, kPreviewLines).join(QLatin1Char('\n'));
            // One reading for both fields, so a new note has equal create and update times.
            const auto now = base::DateTime::now();
            note.createTime = now;
            note.updateTime = now;
            const auto created = co_await NoteServiceImpl::getInstance(spaceId).createNote(std::move(note));
            outcome = created ? kSaved : kFailed;
        } catch (const std::exception &e) {
            outcome = kFailedPrefix + base::errorMessage(e);
        }
    }
    Toast::show(guard ? guard.data() : nullptr, outcome);
    co_return outcome;
}

} // namespace tavrio

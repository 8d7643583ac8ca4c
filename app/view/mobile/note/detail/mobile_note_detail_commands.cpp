/*
 * Carries out the page's menu commands on the open editor or mind map. Each command first checks
 * that the note has the right kind and that its editor exists, then works through the editor's
 * controller. Commands that wait hold their own reference to the editor, because a reload of the
 * note may replace the member meanwhile, and those that report after waiting check that the page
 * controller still exists. Results and refusals reach the user as toasts or dialogs on the live
 * page.
 */
#include "app/view/mobile/note/detail/mobile_note_detail_controller.h"

#include "app/service/content/content_support.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/note/d_mind_map_controller.h"
#include "app/view/desktop/note/export_dialogs.h"
#include "app/view/desktop/note/export_pdf_controller.h"
#include "app/view/desktop/note/mind_task_creation.h"
#include "app/view/desktop/note/note_types.h"
#include "app/view/desktop/note/outline_controller.h"
#include "app/view/desktop/note/zolt_note_provider.h"
#include "app/view/mobile/note/detail/mobile_note_detail_dialogs.h"
#include "app/view/mobile/note/detail/mobile_note_detail_texts.h"
#include "app/widgets/file/file_dialog_service.h"
#include "app/widgets/note/markdown_export_utils.h"
#include "app/widgets/note/note_editor.h"
#include "base/error.h"
#include "cloud_client/src/protocol/task_records.h"
#include "cloud_client/src/user_service.h"
#include "editor/crdt/ys_edit_controller.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

// The page's menu commands: copy, paste, export, share, task and details.
namespace tavrio {

using T = MobileNoteDetailTexts;

// Copies the whole note as plain text. A mind map or a missing editor makes it a silent no-op, and
// a deleted note can still be copied.
QCoro::Task<void> MobileNoteDetailController::copyAsText()
{
    if (isMindMap() || !_editor)
        co_return;
    // An editor not attached to a widget is attached offscreen first; the other copy and export
    // commands do the same before they use its content.
    if (!_editor->isAttached())
        _editor->attachOffscreen();
    _editor->controller().copyAllText(true);
}

QCoro::Task<void> MobileNoteDetailController::copyAsRichText()
{
    if (isMindMap() || !_editor)
        co_return;
    if (!_editor->isAttached())
        _editor->attachOffscreen();
    // The false flag is the one difference from copyAsText: the formatting is kept.
    _editor->controller().copyAllText(false);
}

QCoro::Task<void> MobileNoteDetailController::copyAsMarkdown()
{
    if (isMindMap() || !_editor)
        co_return;
    // The shared reference keeps the editor alive until the copy has finished, even if
    // initRichTextEditor resets the member in between.
    auto keep = _editor;
    if (!keep->isAttached())
        keep->attachOffscreen();
    co_await keep->controller().copyMarkdown();
}

QCoro::Task<void> MobileNoteDetailController::copyAsInternalLink()
{
    if (note)
        toast(T::kLinkPending);
    co_return;
}

// The paste commands differ in the option they hand to the editor's paste. Unlike copying, they
// also refuse a deleted note, whose editor was opened read-only or whose edits requestSnapshot
// would ignore.
QCoro::Task<void> MobileNoteDetailController::pasteAsText()
{
    if (isMindMap() || !_editor || isDeleted())
        co_return;
    auto keep = _editor;
    co_await keep->controller().paste({.pasteText = true});
}

QCoro::Task<void> MobileNoteDetailController::pasteAsRichText()
{
    if (isMindMap() || !_editor || isDeleted())
        co_return;
    auto keep = _editor;
    // Empty options leave the format to paste's own defaults.
    co_await keep->controller().paste({});
}

QCoro::Task<void> MobileNoteDetailController::pasteAsMarkdown()
{
    if (isMindMap() || !_editor || isDeleted())
        co_return;
    auto keep = _editor;
    co_await keep->controller().paste({.pasteMarkdown = true});
}

QCoro::Task<void> MobileNoteDetailController::pasteAsHtml()
{
    if (isMindMap() || !_editor || isDeleted())
        co_return;
    auto keep = _editor;
    co_await keep->controller().paste({.pasteHtml = true});
}

QString MobileNoteDetailController::exportName(const QString &extension) const
{
    // The safe-name rule: separators and leading dots go, an empty title takes the time.
    const QString title = note ? note->title.value_or(QString()) : QString();
    return NoteTypes::exportFileName(title, extension, QDateTime::currentDateTime());
}

// Opens the PDF export dialog for a rich-text note; the export itself belongs to the dialog and
// its controller. Mind maps and a missing editor each get their own toast.
QCoro::Task<void> MobileNoteDetailController::exportAsPdf()
{
    if (!isRichText()) {
        toast(T::kPdfRichOnly);
        co_return;
    }
    if (!_editor) {
        toast(T::kNoEditor);
        co_return;
    }
    try {
        auto keep = _editor;
        if (!keep->isAttached())
            keep->attachOffscreen();
        auto *controller = new ExportPdfController(keep->controller().blockManager().blocks,
                                                   exportName(QStringLiteral("pdf")),
                                                   note ? note->title.value_or(QString()) : QString());
        // The dialog works on the editor's blocks after this coroutine has ended, so its
        // controller has to share ownership of the editor.
        controller->keepAlive = keep;
        ExportPdfDialog::show(livePage(), controller);
    } catch (const std::exception &e) {
        qWarning().noquote() << T::kPdfFailedLog + base::errorMessage(e);
        toast(T::kExportFailed + base::errorMessage(e));
    }
    co_return;
}

// Writes the note as a Markdown file with its images. The order is: resolve the images, build the
// text, ask for a path, write on a worker thread.
QCoro::Task<void> MobileNoteDetailController::exportAsMarkdown()
{
    if (!isRichText()) {
        toast(T::kMarkdownRichOnly);
        co_return;
    }
    if (!_editor) {
        toast(T::kNoEditor);
        co_return;
    }
    QPointer<MobileNoteDetailController> self(this);
    try {
        auto keep = _editor;
        if (!keep->isAttached())
            keep->attachOffscreen();
        // getMarkdown cannot wait, so the images are resolved beforehand and handed to it through
        // the path builder.
        const auto images = co_await MarkdownExportUtils::resolveImages(
            SpaceUtil::getCurrentSpaceId(), MarkdownExportUtils::imageIdsOf(keep->controller().blockManager().blocks));
        const QString markdown = keep->controller().getMarkdown(MarkdownExportUtils::pathBuilder(images));
        // Checked before the file dialog, so nobody picks a name for a file that would have
        // nothing in it.
        if (markdown.isEmpty()) {
            toast(T::kEmptyContent);
            co_return;
        }
        const auto path = co_await FileDialogService::saveFile(
            livePage(), T::kExportMarkdown, exportName(QStringLiteral("md")),
            FileFilter{QStringLiteral("Markdown"), {QStringLiteral("md")}});
        // A dismissed dialog gives no path; that ends the export without a message.
        if (!path || path->isEmpty())
            co_return;
        // The worker receives the path, the bytes and the images as values, so it touches neither
        // the editor nor this controller while the user goes on typing.
        const QStringList failures =
            co_await QtConcurrent::run(&MarkdownExportUtils::writeWithImages, *path, markdown.toUtf8(), images);
        // Each string returned describes one failed part and goes to the log.
        for (const QString &failure : failures)
            qWarning().noquote() << T::kMarkdownFailedLog + failure;
        if (self)
            toast(T::kExported + *path);
    } catch (const std::exception &e) {
        qWarning().noquote() << T::kMarkdownFailedLog + base::errorMessage(e);
        if (self)
            toast(T::kExportFailed + base::errorMessage(e));
    }
}

// Opens the image export as a page of its own, addressed by the note id: for note "abc" the route
// is "/mobile/note/export/abc". A mind map gets a toast instead.
QCoro::Task<void> MobileNoteDetailController::exportAsPng()
{
    if (noteId.isEmpty())
        co_return;
    if (isRichText()) {
        if (QWidget *page = livePage())
            GlobalRouteHistoryService::instance().push(
                page, NavigationHelper::createPageItem(QStringLiteral("/mobile/note/export/") + noteId));
        co_return;
    }
    toast(_map ? T::kMindExportPending : T::kNoMindMap);
}

QCoro::Task<void> MobileNoteDetailController::shareNote()
{
    if (noteId.isEmpty())
        co_return;
    if (QWidget *page = livePage())
        NavigationHelper::navigateToNoteShare(page, noteId);
    co_return;
}

// Creates a task from the mind map or from the text's outline, then shows a dialog for it. The
// provider and the editor are held locally because both members can be replaced while the creation
// waits.
QCoro::Task<void> MobileNoteDetailController::createTaskFromContent()
{
    if (!_provider)
        co_return;
    QPointer<MobileNoteDetailController> self(this);
    auto provider = _provider;
    auto keep = _editor;
    try {
        std::optional<cloud_client::ZoltTask> task;
        if (isMindMap()) {
            task = co_await createTaskFromMindMap(*provider, _map.get());
        } else {
            // The outline lives in the coroutine's frame, so it outlasts the wait below. Without
            // an editor it is given a null controller.
            OutlineController outline;
            outline.setEditController(keep ? &keep->controller() : nullptr);
            task = co_await provider->createTaskFromContent(&outline);
        }
        // An empty result means no task was made, and then no dialog appears. The page is tested
        // too, since it may have closed during the wait.
        if (self && task && livePage())
            showTaskCreatedDialog(task->name.value_or(QString()), task->uuid.toString());
    } catch (const std::exception &e) {
        if (self)
            toast(T::kTaskFailed + base::errorMessage(e));
    }
}

void MobileNoteDetailController::showTaskCreatedDialog(const QString &taskName, const QString &taskId)
{
    MobileNoteDetailDialogs::showTaskCreated(livePage(), taskName, taskId);
}

void MobileNoteDetailController::showNoteDetails()
{
    if (!note || !livePage())
        return;
    MobileNoteDetailDialogs::Details values;
    values.title = note->title;
    values.uuid = note->uuid.toString();
    values.createTime = note->createTime;
    values.updateTime = note->updateTime;
    // A mind map leaves the word count unset, which differs from the 0 given to a rich-text note
    // without an editor.
    if (!isMindMap())
        values.wordCount = _editor ? _editor->controller().textLength() : 0;
    MobileNoteDetailDialogs::showDetails(livePage(), values);
}

} // namespace tavrio

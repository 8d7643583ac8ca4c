#include "app/view/desktop/note/note_mixin.h"

#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/service/content/content_support.h"
#include "app/service/doc/doc_service_impl.h"
#include "app/service/note/note_service_impl.h"
#include "app/utils/space_util.h"
#include "app/utils/zolt_date_utils.h"
#include "app/view/desktop/note/config_mind_map_state_holder.h"
#include "app/view/desktop/note/d_mind_map_controller.h"
#include "app/view/desktop/note/export_dialogs.h"
#include "app/view/desktop/note/move_to_document_dialog.h"
#include "app/view/desktop/note/note_types.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/desktop_confirm_dialog.h"
#include "app/widgets/file/file_dialog_service.h"
#include "app/widgets/note/note_editor.h"
#include "base/clock.h"
#include "base/error.h"
#include "base/json_util.h"
#include "cloud_client/src/user_service.h"
#include "editor/commons/util/rich_clipboard.h"
#include "editor/crdt/ys_edit_controller.h"
#include "mindmap/utils/export.h"
#include "mindmap/utils/time_uuid.h"

#include <QDebug>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

#include <qcoro/qcorofuture.h>

namespace tavrio {

// An editor laid out off screen with the assets and clipboard it reads.
struct NoteOffscreenEditor
{
    std::unique_ptr<ZoltWebAssetsFileManager> assets;
    std::unique_ptr<editor::SystemClipboard> systemClipboard;
    std::unique_ptr<NoteEditor> editor;
};

namespace {

editor::EditorClipboard *&testClipboard()
{
    static editor::EditorClipboard *clipboard = nullptr;
    return clipboard;
}

QString timeName(const QDateTime &now)
{
    return now.toString(QStringLiteral("yyyyMMdd_HHmmss"));
}

void toastIn(const QPointer<QWidget> &context, const QString &text)
{
    if (context)
        Toast::show(context, text);
}

} // namespace

NoteMixin::~NoteMixin() = default;

void NoteMixin::setClipboardForTesting(editor::EditorClipboard *clipboard)
{
    testClipboard() = clipboard;
}

QString NoteMixin::noteType() const
{
    const auto &note = hostNote();
    return note && note->noteType ? *note->noteType : QString();
}

bool NoteMixin::isTextNote() const
{
    const QString type = noteType();
    return type.contains(QLatin1String("rich")) || type.contains(QLatin1String("text"));
}

QString NoteMixin::noteTitle() const
{
    const auto &note = hostNote();
    return note && note->title && !note->title->isEmpty() ? *note->title : kUntitled;
}

QString NoteMixin::getCreateTime() const
{
    const auto &note = hostNote();
    if (!note || !note->createTime)
        return {};
    return ZoltDateUtils::formatDateTime(QDateTime::fromMSecsSinceEpoch(note->createTime->ms()));
}

QString NoteMixin::getUpdateTime() const
{
    const auto &note = hostNote();
    if (!note || !note->updateTime)
        return {};
    return ZoltDateUtils::formatDateTime(QDateTime::fromMSecsSinceEpoch(note->updateTime->ms()));
}

bool NoteMixin::copyRefused() const
{
    const QString type = noteType();
    return type == QLatin1String("mindmap") || type == QLatin1String("mind");
}

std::shared_ptr<NoteOffscreenEditor> NoteMixin::createEditController() const
{
    const auto &note = hostNote();
    if (!note || !note->noteContent)
        return nullptr;
    auto built = std::make_shared<NoteOffscreenEditor>();
    built->assets = std::make_unique<ZoltWebAssetsFileManager>(SpaceUtil::getCurrentSpaceId());
    NoteEditorOptions options;
    options.padding = QMarginsF(8, 8, 8, 8);
    options.assets = built->assets.get();
    options.clipboard = testClipboard();
    if (!options.clipboard) {
        built->systemClipboard = std::make_unique<editor::SystemClipboard>();
        options.clipboard = built->systemClipboard.get();
    }
    built->editor = NoteEditor::build(note->noteContent, std::move(options));
    built->editor->attachOffscreen();
    return built;
}

QCoro::Task<void> NoteMixin::copyAsText(QWidget *)
{
    if (copyRefused())
        co_return;
    try {
        if (auto e = createEditController())
            e->editor->controller().copyAllText(true);
    } catch (const std::exception &e) {
        qDebug().noquote() << "复制笔记失败:" << base::errorMessage(e);
    }
}

QCoro::Task<void> NoteMixin::copyAsRichText(QWidget *)
{
    if (copyRefused())
        co_return;
    try {
        if (auto e = createEditController())
            e->editor->controller().copyAllText(false);
    } catch (const std::exception &e) {
        qDebug().noquote() << "复制笔记失败:" << base::errorMessage(e);
    }
}

QCoro::Task<void> NoteMixin::copyAsMarkdown(QWidget *)
{
    if (copyRefused())
        co_return;
    std::shared_ptr<NoteOffscreenEditor> e;
    try {
        e = createEditController();
    } catch (const std::exception &error) {
        qDebug().noquote() << "复制笔记失败:" << base::errorMessage(error);
    }
    if (e)
        co_await e->editor->controller().copyMarkdown();
}

QString NoteMixin::pdfFileName(const QDateTime &now) const
{
    const auto &note = hostNote();
    return NoteTypes::exportFileName(note && note->title ? *note->title : QString(), QStringLiteral("pdf"), now);
}

QString NoteMixin::markdownFileName(const QDateTime &now) const
{
    const auto &note = hostNote();
    return NoteTypes::exportFileName(note && note->title ? *note->title : QString(), QStringLiteral("md"), now);
}

QString NoteMixin::pngFileName(const QDateTime &now) const
{
    return NoteTypes::exportFileName(noteTitle() + QLatin1Char('-') + timeName(now), QStringLiteral("png"), now);
}

QCoro::Task<void> NoteMixin::exportAsPdf(QWidget *context)
{
    try {
        const auto e = createEditController();
        if (!e)
            co_return;
        const auto &note = hostNote();
        auto *controller = new ExportPdfController(e->editor->controller().blockManager().blocks,
                                                   pdfFileName(base::Clock::current().nowLocal()),
                                                   note && note->title ? *note->title : QString());
        controller->keepAlive = e;
        ExportPdfDialog::show(context, controller);
    } catch (const std::exception &e) {
        qDebug().noquote() << "导出PDF失败:" << base::errorMessage(e);
    }
}

QString NoteMixin::markdownOf(const MarkdownExportUtils::LocalImages &images) const
{
    const auto e = createEditController();
    if (!e)
        return {};
    return e->editor->controller().getMarkdown(MarkdownExportUtils::pathBuilder(images));
}

QCoro::Task<void> NoteMixin::saveBytes(QWidget *context, QString title, QString name, QString extension,
                                       QByteArray bytes)
{
    QPointer<QWidget> guard(context);
    const auto path = co_await FileDialogService::saveFile(guard, title, name,
                                                           FileFilter{extension.toUpper(), {extension}});
    if (!path)
        co_return;
    QFile file(*path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error(file.errorString().toStdString());
    file.close();
    toastIn(guard, kExported + *path);
}

QCoro::Task<void> NoteMixin::exportAsMarkdown(QWidget *context)
{
    QPointer<QWidget> guard(context);
    try {
        const auto e = createEditController();
        if (!e)
            co_return;
        // Everything the export needs of this note is taken before the first wait.
        const QString name = markdownFileName(base::Clock::current().nowLocal());
        const auto images = co_await MarkdownExportUtils::resolveImages(
            SpaceUtil::getCurrentSpaceId(),
            MarkdownExportUtils::imageIdsOf(e->editor->controller().blockManager().blocks));
        const QString markdown = e->editor->controller().getMarkdown(MarkdownExportUtils::pathBuilder(images));
        if (markdown.isEmpty())
            co_return;
        const auto path = co_await FileDialogService::saveFile(
            guard, QStringLiteral("导出 Markdown"), name, FileFilter{QStringLiteral("MD"), {QStringLiteral("md")}});
        if (!path)
            co_return;
        const QStringList failures = co_await QtConcurrent::run(&MarkdownExportUtils::writeWithImages, *path,
                                                                markdown.toUtf8(), images);
        for (const QString &failure : failures)
            qDebug().noquote() << "导出Markdown:" << failure;
        toastIn(guard, kExported + *path);
    } catch (const std::exception &e) {
        qDebug().noquote() << "导出Markdown失败:" << base::errorMessage(e);
    }
}

QCoro::Task<void> NoteMixin::exportAsPng(QWidget *context)
{
    QPointer<QWidget> guard(context);
    const QString name = pngFileName(base::Clock::current().nowLocal());
    if (isTextNote()) {
        try {
            const auto e = createEditController();
            if (!e)
                co_return;
            RichTextExportImagePreview::show(
                e->editor->controller().blockManager().blocks, e, guard,
                [guard, name](QByteArray bytes) -> QCoro::Task<void> {
                    try {
                        const auto path = co_await FileDialogService::saveFile(
                            guard, QStringLiteral("导出图片"), name,
                            FileFilter{QStringLiteral("PNG 图片"), {QStringLiteral("png")}});
                        if (!path)
                            co_return;
                        QFile file(*path);
                        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
                            throw std::runtime_error(file.errorString().toStdString());
                        toastIn(guard, kExported + *path);
                    } catch (const std::exception &error) {
                        toastIn(guard, kExportFailed + base::errorMessage(error));
                    }
                });
        } catch (const std::exception &e) {
            qDebug().noquote() << "导出PNG失败:" << base::errorMessage(e);
            toastIn(guard, kExportFailed + base::errorMessage(e));
        }
        co_return;
    }
    try {
        const auto &note = hostNote();
        ZoltWebAssetsFileManager files(SpaceUtil::getCurrentSpaceId());
        const QString rootDir = co_await files.getRootDir();
        DMindMapController map(rootDir, {});
        mindmap::MindDocument document;
        const auto stored = note ? note->noteContent : std::nullopt;
        if (stored && !stored->trimmed().isEmpty()) {
            document = mindmap::MindDocument::fromJson(base::parseJson(*stored));
        } else {
            auto root = std::make_shared<mindmap::MindNodeInfo>();
            root->uuid = mindmap::newTimeUuid();
            root->content = noteTitle();
            document.primaryRootId = root->uuid;
            document.nodes.push_back(root);
        }
        document.noteId = note ? note->uuid.toString() : QString();
        map.setContent(std::move(document), &ConfigMindMapStateHolder::instance(), true);
        QByteArray png;
        QString notice;
        const double ratio = guard ? guard->devicePixelRatioF() : qGuiApp->devicePixelRatio();
        mindmap::exportMindPng(
            map, ratio, [&png](const QByteArray &bytes) { png = bytes; },
            [&notice](const QString &text) { notice = text; });
        if (!notice.isEmpty())
            toastIn(guard, notice);
        if (png.isEmpty())
            throw std::runtime_error("未能生成图片");
        // Success is told only once a file was written, never for a cancelled save.
        co_await saveBytes(guard, QStringLiteral("导出图片"), name, QStringLiteral("png"), png);
    } catch (const std::exception &e) {
        toastIn(guard, kExportFailed + base::errorMessage(e));
    }
}

qint64 NoteMixin::nextOrderIndex(const QList<std::optional<qint64>> &siblingIndexes)
{
    std::optional<qint64> largest;
    for (const auto &index : siblingIndexes) {
        if (index && (!largest || *index > *largest))
            largest = index;
    }
    return largest ? *largest + 1 : 1;
}

QCoro::Task<void> NoteMixin::moveNoteToDocument(QWidget *context)
{
    QPointer<QWidget> guard(context);
    const auto note = hostNote();
    if (!note) {
        toastIn(guard, kNoNote);
        co_return;
    }
    const auto groupId = co_await MoveToDocumentDialog::choose(guard);
    if (!groupId)
        co_return;
    const QString spaceId = SpaceUtil::getCurrentSpaceId();
    try {
        // Looked up again after each wait, never held across one.
        const auto docs = [&]() -> auto &
        {
            return DocServiceImpl::getInstance(spaceId);
        };
        const auto group = co_await docs().queryDocGroup(*groupId);
        if (!group) {
            toastIn(guard, kNoGroup);
            co_return;
        }
        const auto siblings = co_await docs().queryDocNodeList(*groupId);
        QList<std::optional<qint64>> indexes;
        for (const auto &node : siblings)
            indexes << node.orderIndex;
        const QString title = note->title && !note->title->isEmpty() ? *note->title : kUntitled;
        cloud_client::DuvuZirNode node;
        node.title = title;
        node.docRepoId = group->docRepoId;
        node.docGroupId = *groupId;
        node.docNodeType = note->noteType;
        node.tags = note->tags;
        node.textContent = note->textContent;
        node.previewContent = note->previewContent;
        node.orderIndex = nextOrderIndex(indexes);
        co_await docs().createDocNode(node);
        cloud_client::DuvuZirNodeContent content;
        content.docNodeId = node.uuid.toString();
        content.docRepoId = group->docRepoId;
        content.docGroupId = *groupId;
        content.title = title;
        content.tags = note->tags;
        content.docType = note->noteType;
        content.docNodeType = note->noteType;
        content.docNodeContent = note->noteContent;
        content.textContent = note->textContent;
        content.previewContent = note->previewContent;
        content.images = note->images;
        co_await docs().updateDocNodeContent(content);
        toastIn(guard, kMoved);
        const auto answer = co_await DesktopConfirmDialog::show(guard, kDeleteTitle, kDeleteMessage, kDelete, kKeep,
                                                                true, QStringLiteral("delete"));
        if (answer.value_or(false) && guard) {
            co_await NoteServiceImpl::getInstance(spaceId).deleteNote({note->uuid.toString()});
            toastIn(guard, kDeleted);
        }
    } catch (const std::exception &e) {
        qDebug().noquote() << "移动笔记到文档失败:" << base::errorMessage(e);
        toastIn(guard, kMoveFailed + base::errorMessage(e));
    }
}

} // namespace tavrio

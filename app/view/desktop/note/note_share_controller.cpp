#include "app/view/desktop/note/note_share_controller.h"

#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/service/content/content_support.h"
#include "app/service/note/note_service.h"
#include "app/service/note/note_service_impl.h"
#include "app/utils/space_util.h"
#include "app/utils/zolt_date_utils.h"
#include "app/view/desktop/note/config_mind_map_state_holder.h"
#include "app/view/desktop/note/d_mind_map_controller.h"
#include "app/view/desktop/note/export_dialogs.h"
#include "app/view/desktop/note/export_pdf_controller.h"
#include "app/view/desktop/note/note_types.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/file/file_dialog_service.h"
#include "app/widgets/note/markdown_export_utils.h"
#include "app/widgets/note/note_editor.h"
#include "base/error.h"
#include "base/json_util.h"
#include "cloud_client/src/user_service.h"
#include "editor/crdt/ys_edit_controller.h"
#include "mindmap/utils/export.h"
#include "mindmap/utils/time_uuid.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QGuiApplication>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace tavrio {

NoteShareController::NoteShareController(QString shareId_, std::optional<QString> initialPassword_, QObject *parent)
    : ui_kit::MvcContextController(parent)
    , shareId(std::move(shareId_))
    , initialPassword(std::move(initialPassword_))
{
}

NoteShareController::~NoteShareController() = default;

NoteService &NoteShareController::noteService() const
{
    return NoteServiceImpl::getInstance(SpaceUtil::getCurrentSpaceId());
}

ZoltWebAssetsFileManager &NoteShareController::assets()
{
    if (!_assets)
        _assets = std::make_unique<ZoltWebAssetsFileManager>(SpaceUtil::getCurrentSpaceId());
    return *_assets;
}

bool NoteShareController::isTextNote() const
{
    const QString type = note ? note->noteType.value_or(QString()) : QString();
    return type.contains(QStringLiteral("text")) || type.contains(QStringLiteral("rich"));
}

bool NoteShareController::isMindNote() const
{
    const QString type = note ? note->noteType.value_or(QString()) : QString();
    return type == QStringLiteral("mind") || type == NoteTypes::kMindMap;
}

QString NoteShareController::getCreateTime() const
{
    if (!note || !note->createTime)
        return {};
    return ZoltDateUtils::formatDateTime(QDateTime::fromMSecsSinceEpoch(note->createTime->ms()));
}

QString NoteShareController::getUpdateTime() const
{
    if (!note || !note->updateTime)
        return {};
    return ZoltDateUtils::formatDateTime(QDateTime::fromMSecsSinceEpoch(note->updateTime->ms()));
}

void NoteShareController::onInitState(QWidget *context, ui_kit::MvcViewBase *state)
{
    MvcContextController::onInitState(context, state);
    password = initialPassword.value_or(QString());
    fetchShareInfo();
}

QCoro::Task<void> NoteShareController::check()
{
    QPointer<NoteShareController> self(this);
    NoteService &service = noteService();
    const bool open = co_await service.isPublic(shareId);
    if (!self)
        co_return;
    isPublicShare = open;
    if (!open) {
        const bool valid = co_await service.checkPassword(shareId, password);
        if (!self)
            co_return;
        isPasswordValid = valid;
    }
    updateView();
    co_await fetchNoteInfo();
}

QCoro::Task<void> NoteShareController::fetchShareInfo()
{
    QPointer<NoteShareController> self(this);
    co_await loadingVoid([self]() -> QCoro::Task<void> {
        if (self)
            co_await self->check();
    });
}

QCoro::Task<void> NoteShareController::fetchNoteInfo()
{
    if (!isOpen())
        co_return;
    QPointer<NoteShareController> self(this);
    auto loaded = co_await noteService().queryShareNote(shareId, password);
    if (!self)
        co_return;
    note = std::move(loaded);
    updateView();
    if (!note)
        co_return;
    if (isTextNote())
        _initRichTextEditor();
    else if (isMindNote())
        _initMindMapEditor();
    updateView();
}

void NoteShareController::_initRichTextEditor()
{
    if (!note->noteContent || note->noteContent->isEmpty())
        return;
    NoteEditorOptions options;
    options.editable = false;
    options.padding = QMarginsF(8, 8, 8, 8);
    options.assets = &assets();
    try {
        _richText = NoteEditor::build(note->noteContent, std::move(options));
    } catch (const std::exception &e) {
        qWarning().noquote() << "[分享笔记]" << base::errorMessage(e);
        _richText.reset();
        return;
    }
    updateView();
}

QCoro::Task<void> NoteShareController::_initMindMapEditor()
{
    QPointer<NoteShareController> self(this);
    const QString rootDir = co_await assets().getRootDir();
    if (!self || !note)
        co_return;
    mindmap::MindDocument document;
    try {
        if (!note->noteContent || note->noteContent->isEmpty()) {
            auto root = std::make_shared<mindmap::MindNodeInfo>();
            root->uuid = mindmap::newTimeUuid();
            root->content = note->title.value_or(QString());
            document.primaryRootId = root->uuid;
            document.nodes.push_back(root);
        } else {
            document = mindmap::MindDocument::fromJson(base::parseJson(*note->noteContent));
        }
        document.noteId = note->uuid.toString();
    } catch (const std::exception &e) {
        qWarning().noquote() << "[分享笔记]" << base::errorMessage(e);
        co_return;
    }
    // Changes made here are the reader's own: nothing is saved.
    auto map = std::make_unique<DMindMapController>(rootDir, std::function<void()>());
    map->setContent(std::move(document), &ConfigMindMapStateHolder::instance(), true);
    _mindMap = std::move(map);
    updateView();
}

QString NoteShareController::exportName(const QString &extension) const
{
    return NoteTypes::exportFileName(note ? note->title.value_or(QString()) : QString(), extension,
                                     QDateTime::currentDateTime());
}

void NoteShareController::copyAsText()
{
    if (isTextNote() && _richText)
        _richText->controller().copyAllText(true);
}

void NoteShareController::copyAsRichText()
{
    if (isTextNote() && _richText)
        _richText->controller().copyAllText(false);
}

QCoro::Task<void> NoteShareController::copyAsMarkdown()
{
    if (isTextNote() && _richText) {
        const auto keep = _richText;
        co_await keep->controller().copyMarkdown();
    }
}

void NoteShareController::exportAsPdf()
{
    if (!note || !_richText)
        return;
    try {
        auto *controller = new ExportPdfController(_richText->controller().blockManager().blocks, exportName(QStringLiteral("pdf")),
                                                   note->title.value_or(QString()));
        controller->keepAlive = _richText;
        ExportPdfDialog::show(context(), controller);
    } catch (const std::exception &e) {
        qWarning().noquote() << "导出PDF失败:" << base::errorMessage(e);
    }
}

QCoro::Task<void> NoteShareController::exportAsMarkdown()
{
    if (!note || !_richText)
        co_return;
    QPointer<QWidget> guard = context();
    try {
        // The editor is held, not this controller, across the waits.
        const std::shared_ptr<NoteEditor> editor = _richText;
        const QString name = exportName(QStringLiteral("md"));
        const auto images = co_await MarkdownExportUtils::resolveImages(
            SpaceUtil::getCurrentSpaceId(), MarkdownExportUtils::imageIdsOf(editor->controller().blockManager().blocks));
        const QString markdown = editor->controller().getMarkdown(MarkdownExportUtils::pathBuilder(images));
        if (markdown.isEmpty())
            co_return;
        const auto path = co_await FileDialogService::saveFile(guard, QStringLiteral("导出 Markdown"), name,
                                                               FileFilter{QStringLiteral("Markdown"), {QStringLiteral("md")}});
        if (!path)
            co_return;
        try {
            const QStringList failures =
                co_await QtConcurrent::run(&MarkdownExportUtils::writeWithImages, *path, markdown.toUtf8(), images);
            for (const QString &failure : failures)
                qWarning().noquote() << "导出Markdown:" << failure;
        } catch (const std::exception &e) {
            if (guard)
                Toast::show(guard, kExportFailed + QString::fromUtf8(e.what()));
            co_return;
        }
        if (guard)
            Toast::show(guard, kExported + *path);
    } catch (const std::exception &e) {
        qWarning().noquote() << "导出Markdown失败:" << base::errorMessage(e);
    }
}

QCoro::Task<void> NoteShareController::savePng(QPointer<QWidget> guard, QByteArray png, QString name)
{
    const auto path = co_await FileDialogService::saveFile(guard, QStringLiteral("导出图片"), name,
                                                           FileFilter{QStringLiteral("PNG 图片"), {QStringLiteral("png")}});
    // A cancelled dialog wrote nothing, so nothing is reported.
    if (!path)
        co_return;
    QFile file(*path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(png) != png.size()) {
        if (guard)
            Toast::show(guard, kExportFailed + file.errorString());
        co_return;
    }
    file.close();
    if (guard)
        Toast::show(guard, kExported + *path);
}

QCoro::Task<void> NoteShareController::exportAsPng()
{
    if (!note)
        co_return;
    QPointer<QWidget> guard = context();
    const QString name = exportName(QStringLiteral("png"));
    try {
        if (!isTextNote()) {
            if (!_mindMap)
                co_return;
            QByteArray png;
            QString notice;
            const double ratio = guard ? guard->devicePixelRatioF() : qGuiApp->devicePixelRatio();
            mindmap::exportMindPng(
                *_mindMap, ratio, [&png](const QByteArray &bytes) { png = bytes; },
                [&notice](const QString &text) { notice = text; });
            if (!notice.isEmpty() && guard)
                Toast::show(guard, notice);
            if (png.isEmpty())
                throw std::runtime_error("未能生成图片");
            co_await savePng(guard, png, name);
            co_return;
        }
        if (!_richText)
            co_return;
        RichTextExportImagePreview::show(_richText->controller().blockManager().blocks, _richText, guard,
                                         [guard, name](QByteArray bytes) -> QCoro::Task<void> {
            co_await savePng(guard, std::move(bytes), name);
        });
    } catch (const std::exception &e) {
        qWarning().noquote() << "导出PNG失败:" << base::errorMessage(e);
        if (guard)
            Toast::show(guard, kExportFailed + base::errorMessage(e));
    }
}

} // namespace tavrio

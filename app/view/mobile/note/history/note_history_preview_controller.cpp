/*
 * Prepares one stored note version for display by turning its record into a read-only editor, a
 * mind-map canvas or nothing more than its plain fields. onInitState starts _initContent, which
 * raises the loading flag, picks a builder by note type, then lowers the flag and calls updateView
 * so the view can read the result. A rich-text or plain version has nothing to await and finishes
 * within onInitState; a mind map first waits for the assets' root directory. Each resume after an
 * await checks a QPointer, because the controller may have been destroyed meanwhile.
 */
#include "app/view/mobile/note/history/note_history_preview_controller.h"

#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/note/config_mind_map_state_holder.h"
#include "app/view/desktop/note/d_mind_map_controller.h"
#include "app/view/desktop/note/note_types.h"
#include "app/view/mobile/note/history/note_history_controller.h"
#include "app/view/mobile/note/history/note_history_texts.h"
#include "app/widgets/note/note_editor.h"
#include "base/console.h"
#include "base/error.h"
#include "base/json_util.h"

#include <QPointer>

namespace tavrio {

namespace texts = note_history_texts;

NoteHistoryPreviewController::NoteHistoryPreviewController(cloud_client::ZoltNoteRecord record_,
                                                           std::function<void()> onRestore_, QObject *parent)
    : ui_kit::MvcContextController(parent), record(std::move(record_)), onRestore(std::move(onRestore_))
{
}

NoteHistoryPreviewController::~NoteHistoryPreviewController() = default;

ZoltWebAssetsFileManager &NoteHistoryPreviewController::assets()
{
    // Created on first use, so the space id is read at that moment and stays fixed for this
    // controller even if the current space changes later.
    if (!_assets)
        _assets = std::make_unique<ZoltWebAssetsFileManager>(SpaceUtil::getCurrentSpaceId());
    return *_assets;
}

bool NoteHistoryPreviewController::isRichText() const
{
    return NoteTypes::isExactRichText(record.noteType);
}

bool NoteHistoryPreviewController::isMindMap() const
{
    return NoteTypes::isExactMindMap(record.noteType);
}

QStringList NoteHistoryPreviewController::tags() const
{
    QStringList names;
    // " a, ,b" gives "a" and "b": parts are trimmed first and blank ones dropped. A record without
    // tags splits into one empty part, so the list comes out empty.
    for (const QString &part : record.tags.value_or(QString()).split(QLatin1Char(','))) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

QString NoteHistoryPreviewController::updateTimeStr() const
{
    return NoteHistoryController::timeOf(record);
}

QString NoteHistoryPreviewController::displayTitle() const
{
    return NoteHistoryController::titleOf(record);
}

void NoteHistoryPreviewController::onInitState(QWidget *context, ui_kit::MvcViewBase *state)
{
    MvcContextController::onInitState(context, state);
    _initContent();
}

void NoteHistoryPreviewController::onDispose()
{
    // The editor goes before the base class is disposed. A view must have let go of it by then,
    // since editController() returns null from here on.
    _editor.reset();
    MvcContextController::onDispose();
}

QCoro::Task<void> NoteHistoryPreviewController::_initContent()
{
    QPointer<NoteHistoryPreviewController> self(this);
    setLoading(true);
    updateView();
    // A message from an earlier run must not outlast this one. The page tests the loading flag
    // first, so it does not show the old text in between.
    errorText.reset();
    try {
        if (isMindMap())
            co_await _initMindMapContent();
        else if (isRichText())
            _initRichTextContent();
    } catch (const std::exception &e) {
        // The failure may arrive after an await, so the members may be touched only once self is
        // known to be alive.
        if (!self)
            co_return;
        errorText = texts::kContentFailed + base::errorMessage(e);
        base::printLine(texts::kInitFailedLog + base::errorMessage(e));
    }
    if (!self)
        co_return;
    setLoading(false);
    updateView();
}

void NoteHistoryPreviewController::_initRichTextContent()
{
    const QString content = record.noteContent.value_or(QString());
    NoteEditorOptions options;
    options.editable = false;
    options.showTextLength = false;
    options.padding = QMarginsF(8, 8, 8, 8);
    // The editor gets a bare pointer to the assets manager, which must therefore outlive it.
    options.assets = &assets();
    try {
        // A missing or empty content is passed as an empty JSON array, which stands for a note
        // with no text.
        _editor = NoteEditor::build(content.isEmpty() ? QStringLiteral("[]") : content, std::move(options));
    } catch (const std::exception &e) {
        _editor.reset();
        base::printLine(texts::kRichFailedLog + base::errorMessage(e));
    }
}

QCoro::Task<void> NoteHistoryPreviewController::_initMindMapContent()
{
    QPointer<NoteHistoryPreviewController> self(this);
    const QString rootDir = co_await assets().getRootDir();
    // The wait may outlast the page. Returning here leaves _initContent to make the same check on
    // its own pointer before it touches a member.
    if (!self)
        co_return;
    try {
        const QString content = record.noteContent.value_or(QString());
        mindmap::MindDocument document = mindmap::MindDocument::fromJson(
            base::parseJson(content.isEmpty() ? QStringLiteral("{}") : content));
        // The id comes from the record, replacing whatever the parsed content left there.
        document.noteId = record.noteId.toString();
        // Nothing done on this canvas is stored.
        auto map = std::make_unique<DMindMapController>(rootDir, std::function<void()>());
        // The map is filled while still a local and becomes a member afterwards, so a throw from
        // setContent destroys it and mindMapController() cannot hand out a half-filled one.
        map->setContent(std::move(document), &ConfigMindMapStateHolder::instance(), false);
        _mindMap = std::move(map);
    } catch (const std::exception &e) {
        _mindMap.reset();
        base::printLine(texts::kMindFailedLog + base::errorMessage(e));
    }
}

} // namespace tavrio

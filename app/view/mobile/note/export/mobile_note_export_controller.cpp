/*
 * Loads one note, builds a read-only editor from its content and keeps the image settings that the
 * page edits. Control enters at onInitState(), which starts loadNote(); that checks the note and
 * hands over to initializeEditor(), which fills blocks and the default colours. From then on the
 * setters store a value and call updateView(), while buildContentWidgets() turns the blocks into a
 * picture. exportImage() needs blocks to be filled and capture to be set by the view, since the
 * pixels come from there. The coroutines guard themselves with QPointer because the page can go
 * away while they wait.
 */
#include "app/view/mobile/note/export/mobile_note_export_controller.h"

#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/service/content/content_support.h"
#include "app/service/note/note_service.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/theme/theme_service_impl.h"
#include "app/utils/space_util.h"
#include "app/utils/zolt_date_utils.h"
#include "app/view/desktop/note/note_types.h"
#include "app/view/mobile/note/export/mobile_note_export_texts.h"
#include "app/view/mobile/note/export/note_export_palette.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/file/file_dialog_service.h"
#include "app/widgets/note/note_editor.h"
#include "base/clock.h"
#include "base/error.h"
#include "editor/block/block_picture.h"
#include "editor/block/zolt_block.h"
#include "editor/crdt/ys_edit_controller.h"
#include "editor/theme/edit_theme.h"

#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace tavrio {

namespace texts = mobile_note_export_texts;

// Nothing is loaded here; the work starts in onInitState().
MobileNoteExportController::MobileNoteExportController(QString noteId_, QObject *parent)
    : ui_kit::MvcContextController(parent), noteId(std::move(noteId_))
{
}

// Defined here because the header just forward-declares the types behind _assets and _editor, and
// unique_ptr needs them complete to delete them.
MobileNoteExportController::~MobileNoteExportController() = default;

// The space is looked up on each call, so a query goes to whichever space is current at that
// moment.
NoteService &MobileNoteExportController::noteService() const
{
    return NoteServiceImpl::getInstance(SpaceUtil::getCurrentSpaceId());
}

// Without a page there is nowhere to show the message, and it is dropped.
void MobileNoteExportController::toast(const QString &message) const
{
    if (QWidget *page = context())
        Toast::show(page, message);
}

QColor MobileNoteExportController::shownGridColor() const
{
    return gridColor.value_or(NoteExportPalette::defaultGridColor(isDark));
}

void MobileNoteExportController::onInitState(QWidget *context, ui_kit::MvcViewBase *state)
{
    // The base class goes first, as loadNote() runs at once up to its first wait and already
    // relies on context() and updateView().
    MvcContextController::onInitState(context, state);
    loadNote();
}

// Ends in one of two ways: the editor is set up and the page stays, or a toast tells the reason
// and closeRequested() is emitted.
QCoro::Task<void> MobileNoteExportController::loadNote()
{
    // Turns null when the controller is destroyed, so it is tested after each co_await before a
    // member is touched.
    QPointer<MobileNoteExportController> self(this);
    setLoading(true);
    updateView();
    // Remembered rather than acted on, so that the loading state is cleared before the page is
    // asked to close.
    bool leave = false;
    try {
        auto found = co_await noteService().queryNoteByUuid(noteId);
        if (!self)
            co_return;
        note = std::move(found);
        if (!note) {
            toast(texts::kNoNote);
            leave = true;
        } else if (!NoteTypes::isLowerCaseRichText(note->noteType)) {
            toast(texts::kMindOnly);
            leave = true;
        } else {
            // Handles its own std::exception failures, so a broken editor setup does not set
            // leave; with no blocks filled the page shows its empty state instead.
            co_await initializeEditor();
            if (!self)
                co_return;
        }
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        toast(texts::kLoadFailed + base::errorMessage(e));
        leave = true;
    }
    setLoading(false);
    updateView();
    if (leave && context())
        Q_EMIT closeRequested();
}

QCoro::Task<void> MobileNoteExportController::initializeEditor()
{
    // Keeps a nested call, for instance one set off by updateView(), from building a second
    // editor. The body has no co_await, so it runs to its end without a pause.
    if (initializing)
        co_return;
    initializing = true;
    updateView();
    try {
        const QString content = note ? note->noteContent.value_or(QString()) : QString();
        // The editor options carry a bare pointer to this manager, so it must outlive the editor.
        // It is made once and kept, and being declared before _editor it is destroyed after it.
        if (!_assets)
            _assets = std::make_unique<ZoltWebAssetsFileManager>(SpaceUtil::getCurrentSpaceId());
        NoteEditorOptions options;
        options.editable = false;
        options.padding = QMarginsF(8, 8, 8, 8);
        options.assets = _assets.get();
        options.showTextLength = true;
        // Missing or empty content becomes "[]", an empty JSON array.
        _editor = NoteEditor::build(content.isEmpty() ? QStringLiteral("[]") : content, std::move(options));
        if (!_editor->isAttached())
            _editor->attachOffscreen();
        // The list holds shared pointers, so these are the editor's own blocks, and a theme set on
        // the editor's controller concerns them too.
        blocks = _editor->controller().blockManager().blocks;
        isDark = MobileKitStyle::current().dark;
        const QList<QColor> &palette = NoteExportPalette::backgrounds(isDark);
        // A background from an earlier run survives if the palette of this mode offers it;
        // otherwise the first colour is taken, so a palette must not be empty.
        if (!backgroundColor || !palette.contains(*backgroundColor))
            backgroundColor = palette.first();
        if (!gridColor)
            gridColor = NoteExportPalette::defaultGridColor(isDark);
    } catch (const std::exception &e) {
        toast(texts::kInitFailed + base::errorMessage(e));
    }
    initializing = false;
    updateView();
}

// The base theme follows isDark, while the accent and surface colours come from the current kit
// style.
void MobileNoteExportController::applyEditorTheme()
{
    if (!_editor)
        return;
    const MobileKitStyle k = MobileKitStyle::current();
    const editor::EditTheme base = isDark ? editor::EditTheme::dark() : editor::EditTheme::light();
    const QColor surfaceVariant = k.surfaceContainerHighest.isValid() ? k.surfaceContainerHighest : k.surface;
    editor::EditTheme::Changes changes;
    changes.codeBackground = MobileKitStyle::withOpacity(surfaceVariant, 0.8);
    changes.caretColor = k.primary;
    changes.fontSize = 14;
    changes.selectionColor = k.primary;
    changes.treeItemHoverColor = MobileKitStyle::withOpacity(k.primary, 0.2);
    changes.quoteBgColor = MobileKitStyle::withOpacity(surfaceVariant, isDark ? 0.8 : 0.6);
    _editor->controller().setTheme(base.copyWith(changes));
}

std::unique_ptr<editor::BlockPicture> MobileNoteExportController::buildContentWidgets(double width,
                                                                                      std::function<void()> changed)
{
    // The theme is applied before the picture is made, so that the blocks are laid out with the
    // right font size and colours.
    if (blocks)
        applyEditorTheme();
    // A width of 0 or less is raised to 1, and the height of 1e9 leaves the layout practically
    // unbounded. Without blocks the picture is made from an empty list.
    return std::make_unique<editor::BlockPicture>(blocks ? *blocks : Blocks{}, QSizeF(std::max(1.0, width), 1e9),
                                                  kBlockGap, std::move(changed));
}

QString MobileNoteExportController::exportFileName(const std::optional<QString> &title, const QDateTime &now)
{
    // A title that is missing and one that is empty are treated alike.
    const QString name = title && !title->isEmpty() ? *title : texts::kUntitled;
    return NoteTypes::exportFileName(name + QLatin1Char('-') + ZoltDateUtils::getDateTimeFileString(now),
                                     QStringLiteral("png"), now);
}

// Takes the image first and asks for the place second, so what is saved is the preview as it stood
// when the export was started.
QCoro::Task<void> MobileNoteExportController::exportImage()
{
    if (!hasContent()) {
        toast(texts::kNothing);
        co_return;
    }
    // The save dialog can stay open for long; both the controller and its page may be gone when it
    // returns.
    QPointer<MobileNoteExportController> self(this);
    QPointer<QWidget> page(context());
    try {
        double ratio = pixelRatio.value_or(0);
        // Written as !(ratio > 0) so that an unset ratio (0), a negative one and NaN all fall back
        // to the screen's. With none set on a screen of ratio 3, the export renders at 3.
        if (!(ratio > 0))
            ratio = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->devicePixelRatio() : 1.0;
        const QByteArray bytes = capture ? capture(ratio) : QByteArray();
        if (bytes.isEmpty()) {
            toast(texts::kCaptureFailed);
            co_return;
        }
        const QString name = exportFileName(note ? note->title : std::nullopt, base::Clock::current().nowLocal());
        const auto path = co_await FileDialogService::saveFile(
            page, texts::kTitle, name, FileFilter{QStringLiteral("PNG 图片"), {QStringLiteral("png")}});
        // No path means that no place was chosen: the page stays open and no message appears.
        if (!path)
            co_return;
        if (!path->isEmpty()) {
            QFile file(*path);
            // A write that takes fewer bytes than given counts as failed and ends in the catch
            // below.
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
                throw std::runtime_error(file.errorString().toStdString());
        }
        // The file is already written here; without the page just the message and the closing are
        // left out.
        if (!self || !page)
            co_return;
        toast(texts::kExported + *path);
        Q_EMIT closeRequested();
    } catch (const std::exception &e) {
        if (self && page)
            toast(texts::kExportFailed + base::errorMessage(e));
    }
}

void MobileNoteExportController::updateBackgroundColor(const QColor &colour)
{
    backgroundColor = colour;
    updateView();
}

void MobileNoteExportController::updatePadding(double value)
{
    padding = value;
    updateView();
}

void MobileNoteExportController::updatePatternType(std::optional<PatternType> type)
{
    patternType = type;
    updateView();
}

void MobileNoteExportController::updateGridCellSize(double value)
{
    gridCellSize = value;
    updateView();
}

// None is a valid choice: shownGridColor() then answers with the default of the current mode.
void MobileNoteExportController::updateGridColor(std::optional<QColor> colour)
{
    gridColor = colour;
    updateView();
}

void MobileNoteExportController::updateWatermark(const QString &text)
{
    // Empty text is stored as none, so "no watermark" has a single form.
    watermark = text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    updateView();
}

// Flips the mode and carries the colours over. A grid colour equal to the old mode's default moves
// to the new default, while another chosen colour is kept; a background stays if the new palette
// also has it.
void MobileNoteExportController::toggleDarkMode()
{
    // Must be read before isDark flips, or the comparison below would be made against the new
    // default.
    const QColor previousDefault = NoteExportPalette::defaultGridColor(isDark);
    isDark = !isDark;
    // This changes and stores the theme of the whole application.
    content::startDetached(
        ThemeServiceImpl::instance().setBrightness(isDark ? QStringLiteral("dark") : QStringLiteral("light")),
        QStringLiteral("切换深色模式失败"));
    const QList<QColor> &palette = NoteExportPalette::backgrounds(isDark);
    if (!backgroundColor || !palette.contains(*backgroundColor))
        backgroundColor = palette.first();
    if (!gridColor || *gridColor == previousDefault)
        gridColor = NoteExportPalette::defaultGridColor(isDark);
    updateView();
}

} // namespace tavrio

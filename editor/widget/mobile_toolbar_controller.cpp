#include "editor/widget/mobile_toolbar_controller.h"

#include "editor/block/element/pryx_text_element.h"
#include "editor/commons/util/file_choice.h"
#include "editor/crdt/ys_edit_controller.h"
#include "editor/toolbar/zolt_edit_mobile_toolbar.h"
#include "editor/utils/table_utils.h"
#include "editor/widget/float_tool.h"

#include "ui_kit/popup/drop_menu_widget.h"
#include "ui_kit/popup/popup_window.h"

#include "crdt/types/y_map.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QPropertyAnimation>

namespace editor {

void MobileToolbarController::onDidUpdateWidget(QWidget *context, ui_kit::MvcController *old)
{
    MvcController::onDidUpdateWidget(context, old);
    if (auto *previous = dynamic_cast<MobileToolbarController *>(old)) {
        bottomPaneVisible = previous->bottomPaneVisible;
        paneIndex = previous->paneIndex;
        keyboardHeight = previous->keyboardHeight;
    }
}

void MobileToolbarController::showBottomPane(QWidget *)
{
    paneIndex = 0;
    const double inset = KeyboardInsets::instance().bottom();
    if (inset != 0) {
        keyboardHeight = inset;
        bottomPaneVisible = true;
        updateView();
    }
}

KeyboardInsets::KeyboardInsets()
{
    if (QInputMethod *method = QGuiApplication::inputMethod())
        connect(method, &QInputMethod::keyboardRectangleChanged, this, &KeyboardInsets::changed);
}

KeyboardInsets &KeyboardInsets::instance()
{
    static KeyboardInsets insets;
    return insets;
}

double KeyboardInsets::bottom() const
{
    if (_fake)
        return *_fake;
    const QInputMethod *method = QGuiApplication::inputMethod();
    return method && method->isVisible() ? method->keyboardRectangle().height() : 0;
}

void KeyboardInsets::setForTesting(std::optional<double> bottom)
{
    _fake = bottom;
    emit changed();
}

ZoltEditMobileToolbarController::ZoltEditMobileToolbarController(YsEditController &controller)
    : editController(&controller), toolbarController(std::make_shared<MobileToolbarController>())
{
}

ZoltEditMobileToolbarController::~ZoltEditMobileToolbarController()
{
    if (_listening)
        *_listening = false;
}

void ZoltEditMobileToolbarController::onInitState(QWidget *context, ui_kit::MvcViewBase *state)
{
    MvcController::onInitState(context, state);
    // The editor's states keep their listeners; the flag turns ours off.
    _listening = std::make_shared<bool>(true);
    const auto listener = [this, alive = std::weak_ptr<bool>(_listening)] {
        if (const auto on = alive.lock(); on && *on)
            onSelectChanged();
    };
    editController->cursorState().addListener(listener);
    editController->addSelectionListener(listener);
}

void ZoltEditMobileToolbarController::onDispose()
{
    if (_listening)
        *_listening = false;
    MvcController::onDispose();
}

void ZoltEditMobileToolbarController::onDidUpdateWidget(QWidget *context, ui_kit::MvcController *old)
{
    MvcController::onDidUpdateWidget(context, old);
    if (auto *previous = dynamic_cast<ZoltEditMobileToolbarController *>(old)) {
        editController = previous->editController;
        toolbarController = previous->toolbarController;
        textLevel = previous->textLevel;
        hadSelection = previous->hadSelection;
        scrollBar = previous->scrollBar;
        selectionSpansBlocks = previous->selectionSpansBlocks;
    }
}

void ZoltEditMobileToolbarController::onSelectChanged()
{
    updateScrollBySelectChanged();
    updateFormatStateBySelectChanged();
    getSelectFormatState();
    updateView();
}

void ZoltEditMobileToolbarController::setTodoList()
{
    editController->setItemType(QStringLiteral("check"));
}
void ZoltEditMobileToolbarController::setBulletedList()
{
    editController->setItemType(QStringLiteral("li"));
}
void ZoltEditMobileToolbarController::setNumberList()
{
    editController->setItemType(QStringLiteral("oli"));
}
void ZoltEditMobileToolbarController::increaseIndent()
{
    editController->addIndent();
}
void ZoltEditMobileToolbarController::decreaseIndent()
{
    editController->removeIndent();
}
void ZoltEditMobileToolbarController::setTextLevel(int level)
{
    editController->setTextLevel(level);
}
void ZoltEditMobileToolbarController::setAlignment(const std::optional<QString> &alignment)
{
    editController->setAlignment(alignment);
}

void ZoltEditMobileToolbarController::formatBold()
{
    formatState.bold = !formatState.bold;
    editController->setBold(formatState.bold);
    updateView();
}

void ZoltEditMobileToolbarController::formatItalic()
{
    formatState.italic = !formatState.italic;
    editController->setItalic(formatState.italic);
    updateView();
}

void ZoltEditMobileToolbarController::formatUnderline()
{
    formatState.underline = !formatState.underline;
    editController->setUnderline(formatState.underline);
    updateView();
}

void ZoltEditMobileToolbarController::formatStrikethrough()
{
    formatState.lineThrough = !formatState.lineThrough;
    editController->setLineThrough(formatState.lineThrough);
    updateView();
}

void ZoltEditMobileToolbarController::clearFormat()
{
    editController->clearStyle();
}

void ZoltEditMobileToolbarController::setTextColor(int paletteIndex)
{
    editController->setTextColor(paletteIndex);
    updateView();
}

void ZoltEditMobileToolbarController::addTextBlock()
{
    editController->addTextBlock();
}
void ZoltEditMobileToolbarController::addQuote()
{
    editController->changeTextToQuote();
}
void ZoltEditMobileToolbarController::addLine()
{
    editController->addLine();
}
void ZoltEditMobileToolbarController::addCodeBlock()
{
    editController->addCodeBlock();
}

void ZoltEditMobileToolbarController::addLink()
{
    editController->addLink();
}
void ZoltEditMobileToolbarController::addFormula()
{
    editController->addFormula();
}

void ZoltEditMobileToolbarController::addTable()
{
    ZoltEditController::startDetached(TableUtils::showAddTableDialog(*editController));
}

QCoro::Task<void> ZoltEditMobileToolbarController::addImage(QString path)
{
    co_await editController->pasteImageFile(path);
}

bool ZoltEditMobileToolbarController::hasSelection() const
{
    return editController->selection().hasSelect();
}

void ZoltEditMobileToolbarController::showBottomPane(QWidget *context)
{
    toolbarController->showBottomPane(context);
    editController->inputManager().closeInputMethod();
}

void ZoltEditMobileToolbarController::closeBottomPane()
{
    toolbarController->bottomPaneVisible = false;
    editController->inputManager().openInputMethod();
}

void ZoltEditMobileToolbarController::closeInputMethod()
{
    if (editController->viewContext())
        editController->viewContext()->clearFocus();
    if (editController->isFocused())
        editController->onFocusChanged(false);
    editController->focusNotifier().setValue(false);
    toolbarController->bottomPaneVisible = false;
    editController->inputManager().closeInputMethod();
    updateView();
}

void ZoltEditMobileToolbarController::showTextColorPicker(QWidget *context)
{
    ui_kit::DropMenu entry;
    entry.itemHeight = 220;
    entry.child = [this, context] {
        auto *grid = buildColorGrid(
            [this, context](int index) {
            setTextColor(index);
            ui_kit::hideDropMenu(context, ui_kit::PopupKit::editor());
            },
            nullptr);
        // The menu's one entry reads as the grid does.
        grid->setAccessibleName(MobileToolbarTexts::textColor);
        grid->setFixedSize(270, 211);
        return grid;
    };
    ui_kit::EditorDropMenuOptions options;
    options.childrenWidth = 270;
    options.popupAlignment = ui_kit::Alignment::topLeft();
    ui_kit::showEditorDropMenu(context, {std::move(entry)}, 30, options);
}

QCoro::Task<void> ZoltEditMobileToolbarController::showAddImageDialog(QWidget *context)
{
    QPointer<ZoltEditMobileToolbarController> self(this);
    // Without the device's gallery picker the file dialog stands in, over the
    // editor: the tool button may be rebuilt while it is open.
    QWidget *over = editController->viewContext() ? editController->viewContext() : context;
    const QStringList picked = pickImages ? co_await pickImages(context)
                                          : co_await FileChoice::current().openFiles(
                                              over, QStringLiteral("选择图片"), QStringLiteral("图片"),
                                              {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                               QStringLiteral("gif"), QStringLiteral("webp"), QStringLiteral("bmp")});
    if (!self)
        co_return;
    for (const QString &path : picked) {
        co_await addImage(path);
        if (!self)
            co_return;
    }
}

void ZoltEditMobileToolbarController::setBackgroundColor(int paletteIndex)
{
    editController->setBackgroundColor(paletteIndex);
    updateView();
}

void ZoltEditMobileToolbarController::showBackgroundColorPicker(QWidget *context)
{
    ui_kit::DropMenu entry;
    entry.itemHeight = 220;
    entry.child = [this, context] {
        auto *grid = buildColorGrid(
            [this, context](int index) {
            setBackgroundColor(index);
            ui_kit::hideDropMenu(context, ui_kit::PopupKit::editor());
            },
            nullptr);
        grid->setAccessibleName(MobileToolbarTexts::background);
        grid->setFixedSize(270, 211);
        return grid;
    };
    ui_kit::EditorDropMenuOptions options;
    options.childrenWidth = 270;
    options.popupAlignment = ui_kit::Alignment::topLeft();
    ui_kit::showEditorDropMenu(context, {std::move(entry)}, 30, options);
}

void ZoltEditMobileToolbarController::updateFormatStateBySelectChanged()
{
    const int i = editController->currentStartBlockIndex();
    if (i < 0)
        return;
    const auto map = editController->ysTree().blockMap(i);
    const QString type = map ? map->get(QStringLiteral("type")).toString() : QString();
    const bool textLike = type == QLatin1String("text") || type == QLatin1String("title")
                          || type == QLatin1String("quote");
    const crdt::Any level = map ? map->get(QStringLiteral("level")) : crdt::Any();
    textLevel = textLike && level.kind() == crdt::Any::Kind::Int ? int(level.toInt()) : 0;
}

void ZoltEditMobileToolbarController::updateScrollBySelectChanged()
{
    const bool s = editController->selection().hasSelect();
    if (s) {
        const bool m = editController->currentStartBlockIndex() != editController->currentEndBlockIndex();
        if (m != selectionSpansBlocks || s != hadSelection) {
            animateTo(m ? ScrollTo::start : ScrollTo::end);
            selectionSpansBlocks = m;
        }
    }
    if (s != hadSelection) {
        if (!s)
            animateTo(ScrollTo::start);
        hadSelection = s;
    }
}

void ZoltEditMobileToolbarController::getSelectFormatState()
{
    SelectFormatState state{true, true, true, true};
    editController->visitSelectElement([&](ZoltBlock &, PryxElement &element) {
        const auto *text = dynamic_cast<const PryxTextElement *>(&element);
        // Paragraph wrappers and empty pieces carry no styled text.
        if (!text || text->text.value_or(QString()).isEmpty())
            return;
        state.bold = state.bold && text->bold.value_or(false);
        state.italic = state.italic && text->italic.value_or(false);
        state.underline = state.underline && text->underline.value_or(false);
        state.lineThrough = state.lineThrough && text->lineThrough.value_or(false);
    });
    formatState = state;
}

void ZoltEditMobileToolbarController::animateTo(ScrollTo where)
{
    lastScroll = where;
    editController->postFrame([bar = scrollBar, where] {
        if (!bar)
            return;
        auto *animation = new QPropertyAnimation(bar, "value", bar);
        animation->setDuration(200);
        animation->setEasingCurve(QEasingCurve::Linear);
        animation->setEndValue(where == ScrollTo::end ? bar->maximum() : 0);
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

} // namespace editor

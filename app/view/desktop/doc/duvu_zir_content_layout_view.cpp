/*
 * Shows two panes of document tabs side by side, or a centred label when neither pane holds a tab,
 * and keeps the widgets in step with the tab controllers. The central pass is rebuild():
 * syncTabViews() gives each pane a view on its present controller, syncSplit() puts both views in
 * a split, and fitToShownPart() adjusts their margins. The split owns the views and the split
 * state while it exists, so dropSplit() takes them back before deleting it. Work that needs
 * settled sizes is posted to afterLayout(). Titles and menu entries carry tab ids and guarded
 * pointers, since a strip or the view can be gone when an action runs.
 */
#include "app/view/desktop/doc/duvu_zir_content_layout_view.h"

#include "app/service/content/content_support.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/theme_notifier.h"
#include "app/view/desktop/doc/doc_tab_title.h"
#include "app/view/desktop/doc/doc_versions_dialog.h"
#include "app/widgets/desktop/desktop_kit_style.h"
#include "ui_kit/popup/drop_menu_widget.h"
#include "ui_kit/popup/keyboard_keeper.h"
#include "ui_kit/popup/popup_window.h"
#include "ui_kit/tab/reorderable_tab_bar.h"
#include "ui_kit/tab/reorderable_tab_view.h"
#include "ui_kit/utils/split_layout/split_layout.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QShortcut>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// Gives a widget back the keyboard a rebuild took from it as the widget shows
// again, unless the keyboard went elsewhere than the rebuild sent it meanwhile.
class KeysBackOnShow final : public QObject
{
public:
    // The watched widget is also the parent, so this object goes with it if it is destroyed before
    // it is shown again.
    KeysBackOnShow(QWidget *keys, std::any caret, QWidget *sentTo)
        : QObject(keys), _keys(keys), _caret(std::move(caret)), _sentTo(sentTo)
    {
        keys->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Other events, and events of other objects, pass through untouched while the wait goes
        // on.
        if (watched != _keys || event->type() != QEvent::Show)
            return false;
        QWidget *focus = QApplication::focusWidget();
        // Focus counts as unclaimed when no widget has it or when it is still where the rebuild
        // left it. Any other holder means the person moved on, and focus stays there.
        if (!focus || focus == _sentTo) {
            ui_kit::KeyboardKeeper::restoreCaret(_keys, _caret);
            _keys->setFocus(Qt::OtherFocusReason);
        }
        // One Show ends the wait, whether or not focus was given back. Deletion is deferred
        // because this object is still inside its own event filter.
        deleteLater();
        return false;
    }

private:
    QWidget *_keys;
    std::any _caret;
    QPointer<QWidget> _sentTo;
};

} // namespace

namespace {

// The colour is baked into the pixmap, so an icon has to be made anew to follow a theme change;
// the tab menu does so each time it opens.
QIcon glyphIcon(const QString &glyph)
{
    QPixmap pixmap(36, 36);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    desktop_kit::drawGlyph(p, QRectF(pixmap.rect()), glyph, 36, DesktopLayoutTokens::current().neutralMutedColor());
    return QIcon(pixmap);
}

// A plain widget filled with one colour, read from the tokens at each paint so a
// theme change repaints it.
class Fill final : public QWidget
{
public:
    Fill(std::function<QColor()> colour, QWidget *parent = nullptr) : QWidget(parent), _colour(std::move(colour))
    {
        // Only a repaint is needed here, because paintEvent() calls the colour function again.
        followTheme(this, [this] { update(); });
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), _colour()); }

private:
    std::function<QColor()> _colour;
};

// The page background taken 96 % of the way to the surface.
QColor stripColour()
{
    const auto &tokens = DesktopLayoutTokens::current();
    const QColor page = tokens.neutralBackgroundColor();
    const QColor surface = tokens.surfaceColor();
    // Adding 0.5 before the cut to int rounds to the nearest value: from 200 to 250 gives 200 + 48
    // + 0.5 = 248.5, so 248.
    const auto mix = [](int from, int to) { return int(from + (to - from) * 0.96 + 0.5); };
    return QColor(mix(page.red(), surface.red()), mix(page.green(), surface.green()), mix(page.blue(), surface.blue()));
}

} // namespace

DuvuZirContentLayoutView::DuvuZirContentLayoutView(DuvuZirContentLayoutController *controller, QWidget *parent)
    : MvcView(controller, {}, parent)
{
    setAccessibleName(QStringLiteral("文档内容"));
    initialize();
}

DuvuZirContentLayoutView::~DuvuZirContentLayoutView() = default;

ui_kit::SplitLayout *DuvuZirContentLayoutView::splitLayout() const
{
    return _split;
}

// Null until syncTabViews() has made the pane's view. The pointer should not be kept across a
// rebuild, which may replace the view.
ui_kit::ReorderableTabView *DuvuZirContentLayoutView::tabView(OpenPosition pane) const
{
    return pane == OpenPosition::left ? _primaryView.data() : _secondaryView.data();
}

void DuvuZirContentLayoutView::build()
{
    const auto &tokens = DesktopLayoutTokens::current();
    // A child widget does not paint its palette's Window colour by itself; without this the
    // surface colour set below would not show.
    setAutoFillBackground(true);
    const auto restyle = [this] {
        const auto &t = DesktopLayoutTokens::current();
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, t.surfaceColor());
        setPalette(palette);
        // The theme hook is registered before the label is created, hence the check.
        if (_empty) {
            QPalette muted = _empty->palette();
            muted.setColor(QPalette::WindowText, t.mutedColor());
            _empty->setPalette(muted);
        }
        update();
    };
    followTheme(this, restyle);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, tokens.surfaceColor());
    setPalette(palette);
    // syncSplit() casts this widget's layout to QStackedLayout to switch between the label and the
    // pane area, so the layout type must not change here alone.
    auto *stack = new QStackedLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    _empty = new QLabel(kEmptyText, this);
    _empty->setAlignment(Qt::AlignCenter);
    _empty->setAccessibleName(kEmptyText);
    _empty->setFont(tokens.font(14));
    QPalette muted = _empty->palette();
    muted.setColor(QPalette::WindowText, tokens.mutedColor());
    _empty->setPalette(muted);
    stack->addWidget(_empty);
    _area = new QWidget(this);
    auto *areaLayout = new QVBoxLayout(_area);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(_area);

    // Set before rebuild() makes the strips, so their first titles already come from
    // titleBuilder().
    controller()->setTitleFactory([this](OpenPosition pane) { return titleBuilder(pane); });
    auto *close = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this);
    // Ctrl+W acts only while the keyboard is in this view or one of its children, leaving the key
    // free for the rest of the window.
    close->setContext(Qt::WidgetWithChildrenShortcut);
    connect(close, &QShortcut::activated, this, [this] {
        if (const auto id = controller()->currentItemId())
            controller()->closeTab(*id);
    });
    rebuild();
    // Started after rebuild(), so the pane views already exist when restored tabs arrive.
    content::startDetached(controller()->restoreLayoutState(), QStringLiteral("恢复文档标签失败"));
}

// The builder looks the pane's controller up on every call instead of capturing it, because an
// emptied pane gets a new one. Selection is fixed in the title when it is built: a title shows as
// selected only if its id equals that of the pane's selected tab.
ui_kit::TabItem::Builder DuvuZirContentLayoutView::titleBuilder(OpenPosition pane)
{
    QPointer<DuvuZirContentLayoutView> self(this);
    return [self, pane](QWidget *context, const ui_kit::TabItem &tab) -> QWidget * {
        bool selected = false;
        if (self)
            if (auto *tabs = self->controller()->tabs(pane); tabs && tabs->selectedTab)
                selected = tabs->selectedTab->id == tab.id;
        auto *title = new DocTabTitle(tab.title, selected, context);
        const QString id = tab.id;
        QPointer<QWidget> anchor(context);
        // Both actions change the strip that sent the press: they run after it.
        title->onClose = [self, id] {
            QTimer::singleShot(0, self, [self, id] {
                if (self)
                    self->controller()->closeTab(id);
            });
        };
        title->onContextMenu = [self, id, pane, anchor] {
            QTimer::singleShot(0, self, [self, id, pane, anchor] {
                if (self && anchor)
                    self->showTabContextMenu(anchor, id, pane);
            });
        };
        return title;
    };
}

// Entries hold the tab's id and the pane, not a tab controller: c.tabs(pane) is resolved when an
// entry is tapped, so a controller replaced while the menu was open is not used.
void DuvuZirContentLayoutView::showTabContextMenu(QWidget *anchor, const QString &id, OpenPosition pane)
{
    QPointer<DuvuZirContentLayoutController> c(controller());
    const auto entry =
        [c](const QString &text, const QString &glyph, std::function<void(DuvuZirContentLayoutController &)> run) {
        ui_kit::DropMenu menu;
        menu.text = text;
        menu.icon = glyphIcon(glyph);
        menu.onTap = [c, run](QWidget *context) {
            // The menu is hidden before the action runs, and the action is skipped if the layout
            // controller is gone by then.
            ui_kit::hideDropMenu(context);
            if (c)
                run(*c);
        };
        return menu;
    };
    std::vector<ui_kit::DropMenu> menus{
        entry(kClose, QStringLiteral("close"), [id](auto &c) { c.closeTab(id); }),
        entry(kCloseOthers, QStringLiteral("highlight_off"),
              [id, pane](auto &c) { c.closeOtherTabs(id, c.tabs(pane)); }),
        entry(kCloseLeft, QStringLiteral("arrow_back"), [id, pane](auto &c) { c.closeTabsToLeft(id, c.tabs(pane)); }),
        entry(kCloseRight, QStringLiteral("arrow_forward"),
              [id, pane](auto &c) { c.closeTabsToRight(id, c.tabs(pane)); }),
        entry(kCloseAll, QStringLiteral("close"), [pane](auto &c) { c.closeAllTabs(c.tabs(pane)); }),
        // Where the notices of replaced versions send a person.
        entry(
            kVersions, QStringLiteral("history"),
            [id, view = QPointer<DuvuZirContentLayoutView>(this)](auto &c) {
        // This entry needs the view as well as the controller, so it has its own guard.
        if (view)
            DocVersionsDialog::open(view, c.spaceId(), id);
            }),
        };
    ui_kit::DropMenuOptions options;
    options.width = kMenuWidth;
    options.itemHeight = kMenuItemHeight;
    options.alignment = ui_kit::Alignment::bottomLeft();
    ui_kit::showDropMenu(anchor, std::move(menus), options);
}

ui_kit::ReorderableTabView *DuvuZirContentLayoutView::makeTabView(ui_kit::ReorderableTabController *tabs)
{
    const auto &tokens = DesktopLayoutTokens::current();
    ui_kit::ReorderableTabStyle style;
    style.accent = tokens.primaryColor();
    style.unfocused = tokens.line(0.24);
    style.tabHeight = kStripHeight;
    auto wrapper = [](QWidget *context, ui_kit::ReorderableTabBar *bar) -> QWidget * {
        // Fill receives the function, not a colour, so the strip follows the theme without the tab
        // view being made again.
        auto *holder = new Fill(stripColour, context);
        holder->setFixedHeight(kStripHeight);
        auto *row = new QVBoxLayout(holder);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(bar);
        return holder;
    };
    auto *divider = new Fill([] { return DesktopLayoutTokens::current().line(); });
    divider->setFixedHeight(1);
    // Returned without a parent; syncTabViews() places it in the area.
    return new ui_kit::ReorderableTabView(tabs, style, wrapper, divider);
}

void DuvuZirContentLayoutView::syncTabViews()
{
    for (OpenPosition pane : {OpenPosition::left, OpenPosition::right}) {
        QPointer<ui_kit::ReorderableTabView> &view = pane == OpenPosition::left ? _primaryView : _secondaryView;
        auto *tabs = controller()->tabs(pane);
        // A view is tied to the controller it was made with. The same controller means the view,
        // with the editors in it, can stay.
        if (view && view->controller() == tabs)
            continue;
        // A pane emptied by closing got a new controller: its old view goes with the old one.
        dropSplit();
        // On the first pass there is nothing to delete. Afterwards the guarded pointer clears
        // itself, and the next line fills it again.
        delete view.data();
        view = makeTabView(tabs);
        // Lets eventFilter() refit the pane's margins when the split moves or resizes it.
        view->installEventFilter(this);
        view->setParent(_area);
        // Kept hidden until syncSplit() has put it in a split.
        view->hide();
        _splitMode.reset();
    }
}

void DuvuZirContentLayoutView::syncSplit()
{
    auto *c = controller();
    const bool primaryEmpty = c->primaryTabs()->tabs.empty();
    const bool secondaryEmpty = c->secondaryTabs()->tabs.empty();
    auto *stack = static_cast<QStackedLayout *>(layout());
    // With no tabs at all, an existing split is left as it is behind the label.
    if (primaryEmpty && secondaryEmpty) {
        stack->setCurrentWidget(_empty);
        return;
    }
    stack->setCurrentWidget(_area);
    // The names cross over here: the split's primary side is the right-hand pane, which holds the
    // secondary tabs. With the left tabs empty and two tabs on the right, the mode is
    // Pane::primary, the side that has tabs. It stays unset when both panes have tabs.
    std::optional<ui_kit::Pane> mode;
    if (primaryEmpty)
        mode = ui_kit::Pane::primary;
    else if (secondaryEmpty)
        mode = ui_kit::Pane::secondary;
    if (_split && _splitMode && *_splitMode == mode)
        return;
    _splitMode = mode;
    const bool firstSplit = !_builtSplit;
    _builtSplit = true;
    dropSplit();
    ui_kit::SplitLayoutConfig config;
    // Swapped on purpose, to match the right-hand primary position two lines down.
    config.primary = _secondaryView;
    config.secondary = _primaryView;
    config.position = ui_kit::PrimaryPosition::right;
    // Half the area is used only for the first split built and only while no size is stored: an
    // area 900 wide gives 450. A stored size, and every later split, goes in unchanged.
    config.initialSize = firstSplit && c->split()->size == 0 ? _area->width() / 2.0 : c->split()->size;
    config.defaultSize = DuvuZirContentLayoutController::kDefaultSideSize;
    config.dividerColor = DesktopLayoutTokens::current().splitLayoutDividerColor();
    config.keepRatio = true;
    config.pane = mode;
    ui_kit::SplitLayoutStyle style;
    style.line = DesktopLayoutTokens::current().splitLayoutDividerColor();
    style.activeLine = DesktopLayoutTokens::current().primaryColor();
    _split = new ui_kit::SplitLayout(c->split(), config, style, _area);
    _split->installEventFilter(this);
    // Laid out at the area's size from the start: the kept share scales from the last width,
    // never from a new widget's default size.
    _split->setGeometry(_area->rect());
    _area->layout()->addWidget(_split);
    // The views were hidden when made or when taken out of the previous split.
    _primaryView->show();
    _secondaryView->show();
    // Posted so that pending layout work can set the area's width before afterLayout() reads it.
    QTimer::singleShot(0, this, [this] { afterLayout(); });
}

// Does nothing without a split. Otherwise the views and the split state must get their new parents
// before the delete, or they would be destroyed along with the split.
void DuvuZirContentLayoutView::dropSplit()
{
    if (!_split)
        return;
    // The split view owns the panes and the split state it shows; both outlive it.
    for (ui_kit::ReorderableTabView *view : {_primaryView.data(), _secondaryView.data()})
        if (view) {
            view->hide();
            view->setParent(_area);
        }
    controller()->split()->setParent(controller());
    delete _split.data();
    _splitMode.reset();
}

// The order matters: syncSplit() hands the split whichever views syncTabViews() leaves in place.
void DuvuZirContentLayoutView::rebuild()
{
    // Building the panes' split again hides and moves them: the keyboard, and its caret,
    // stay in the pane that keeps them instead of going to whatever comes next.
    QPointer<QWidget> keys = QApplication::focusWidget();
    // Focus outside the pane area, such as in another part of the window, is not disturbed by a
    // rebuild and is left alone.
    if (keys && !_area->isAncestorOf(keys))
        keys.clear();
    // Read before anything is hidden or moved, while the widget still has the keyboard.
    const std::any caret = keys ? ui_kit::KeyboardKeeper::caretOf(keys) : std::any();
    syncTabViews();
    syncSplit();
    if (_split)
        _split->relayout();
    fitToShownPart(_primaryView);
    fitToShownPart(_secondaryView);
    // The guarded pointer is null here if the widget was deleted with its pane's view; then there
    // is nothing to give focus back to.
    if (!keys || keys->hasFocus())
        return;
    if (keys->isVisible()) {
        ui_kit::KeyboardKeeper::restoreCaret(keys, caret);
        keys->setFocus(Qt::OtherFocusReason);
    } else {
        // The split shows its panes again once it has laid them out.
        new KeysBackOnShow(keys, caret, QApplication::focusWidget());
    }
}

void DuvuZirContentLayoutView::resizeEvent(QResizeEvent *event)
{
    MvcView::resizeEvent(event);
    // Posted for the same reason as in syncSplit(): the split takes its new width after this
    // handler.
    QTimer::singleShot(0, this, [this] { afterLayout(); });
}

bool DuvuZirContentLayoutView::eventFilter(QObject *watched, QEvent *event)
{
    const auto type = event->type();
    if (type == QEvent::Move || type == QEvent::Resize) {
        // A change of the split's own size alters how much of both panes is visible, even if
        // neither pane moved.
        if (watched == _split) {
            fitToShownPart(_primaryView);
            fitToShownPart(_secondaryView);
        } else if (watched == _primaryView || watched == _secondaryView) {
            fitToShownPart(static_cast<QWidget *>(watched));
        }
    }
    // Events are observed, not consumed, so the panes and the split still handle them.
    return MvcView::eventFilter(watched, event);
}

void DuvuZirContentLayoutView::fitToShownPart(QWidget *pane)
{
    if (!pane)
        return;
    // A pane narrower than its least width keeps that width and slides partly
    // out of the split; what it holds stays in the part still on screen, so a
    // toolbar at its far edge is not cut off.
    int left = 0;
    int right = 0;
    if (_split && pane->parentWidget() == _split) {
        const QRect placed = pane->geometry();
        const QRect shown = placed & _split->rect();
        // A pane wholly outside the split has no part to fit to and gets zero margins, as does one
        // not placed in a split.
        if (!shown.isEmpty()) {
            left = shown.left() - placed.left();
            right = placed.right() - shown.right();
        }
    }
    // Written only when different, so the frequent move and resize events do not set off needless
    // layout.
    if (pane->contentsMargins() != QMargins(left, 0, right, 0))
        pane->setContentsMargins(left, 0, right, 0);
}

// Runs after each new split and each resize. Without a split or a width it leaves _sized unset, so
// a later call can still do the first sizing.
void DuvuZirContentLayoutView::afterLayout()
{
    auto *split = controller()->split();
    if (!_split || split->areaWidth <= 0)
        return;
    // The side pane starts at half the width once there is a width to halve.
    if (!_sized && split->size == 0 && !controller()->secondaryTabs()->tabs.empty()) {
        split->size = split->areaWidth / 2;
        _split->relayout();
    }
    // Set even when no halving took place, so the halving above is considered only on the first
    // call that has a width.
    _sized = true;
    controller()->onAreaLaidOut(split->areaWidth);
}

} // namespace tavrio

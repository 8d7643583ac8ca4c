/*
 * Puts a mobile editing toolbar under the editor view: a strip of tools, plus a create pane and a
 * text style pane that can stand in for the keyboard. Taps call the shared toolbar controller, and
 * its nested toolbarController holds the pane state. That object's changed signal leads back to
 * MobileEditStrip::rebuild(), which brings buttons and glyphs in line with the controller, and to
 * MobileToolbar, which lays out again. On desktop build() places only the child, so the strip and
 * toolbar pointers stay null and later methods test them.
 */
#include "editor/toolbar/zolt_edit_mobile_toolbar.h"

#include "editor/crdt/ys_edit_controller.h"
#include "ui_kit/popup/drop_menu_widget.h"
#include "ui_kit/popup/popup_kit.h"
#include "ui_kit/popup/popup_window.h"
#include "ui_kit/utils/app_color.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace editor {

namespace {

using Texts = MobileToolbarTexts;

// One tile of the create pane: rounded, an icon and the action's text.
class CreateTile final : public QWidget
{
public:
    CreateTile(QString icon, QString text, std::function<void()> onTap, const MobileToolbarStyle &style,
               QWidget *parent)
        : QWidget(parent), _icon(std::move(icon)), _text(std::move(text)), _onTap(std::move(onTap)), _style(style)
    {
        // The text doubles as the object name, so a tile can be found among the pane's children by
        // its text.
        setObjectName(_text);
        setMinimumHeight(48);
        setMaximumWidth(180);
    }
    QSize sizeHint() const override { return {160, 48}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 10, 10);
        painter.fillPath(shape, _pressed ? _style.surfaceVariant.darker(110) : _style.surfaceVariant);
        QFont iconFont = font();
        iconFont.setFamily(QStringLiteral("Material Icons"));
        iconFont.setPixelSize(24);
        painter.setFont(iconFont);
        painter.setPen(_style.icon);
        const QRect iconBox(12, 0, 24, height());
        painter.drawText(iconBox, Qt::AlignCenter, _icon);
        QFont textFont = font();
        textFont.setPixelSize(14);
        painter.setFont(textFont);
        painter.setPen(_style.text);
        // QRect::right() is the last pixel inside, here 12 + 24 - 1 = 35, so the text starts at
        // 48, leaving 12 pixels after the icon. A tile 160 wide has 112 left for the text.
        painter.drawText(QRect(iconBox.right() + 13, 0, width() - iconBox.right() - 13, height()),
                         Qt::AlignVCenter | Qt::AlignLeft, _text);
    }
    // The base handler would ignore the press and let it travel on to the pane. Leaving it out
    // makes the press end at this tile.
    void mousePressEvent(QMouseEvent *) override
    {
        _pressed = true;
        update();
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The pressed look is cleared before the action runs, since the action may hide the pane.
        // Releasing outside the tile cancels the tap.
        _pressed = false;
        update();
        if (rect().contains(event->position().toPoint()) && _onTap)
            _onTap();
    }

private:
    QString _icon;
    QString _text;
    std::function<void()> _onTap;
    MobileToolbarStyle _style;
    bool _pressed = false;
};

// A plain surface for the panes.
class PaneSurface final : public QWidget
{
public:
    PaneSurface(QColor colour, QWidget *parent) : QWidget(parent), _colour(colour) {}

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), _colour); }

private:
    QColor _colour;
};

} // namespace

MobileEditStrip::MobileEditStrip(ZoltEditMobileToolbarController *controller, const MobileToolbarStyle &style,
                                 QWidget *parent)
    : QWidget(parent), _controller(controller), _style(style)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(0);
    _paneButton = new MobileToolButton(QStringLiteral("add_box"), QString(), _style, this);
    _hideButton = new MobileToolButton(QStringLiteral("keyboard_hide"), QString(), _style, this);
    _scroll = new QScrollArea(this);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // This matches the 40 pixel buttons. With the 4 pixel margins above and below, the strip comes
    // to 48, the toolbarHeight used by ZoltEditMobileToolbar.
    _scroll->setFixedHeight(40);
    // The row keeps its own width and scrolls sideways; a resizable one would be stretched to the
    // viewport whenever it is narrower.
    _scroll->setWidgetResizable(false);
    // Neither the viewport nor the area fills its background, so the surface painted by the strip
    // shows through.
    _scroll->viewport()->setAutoFillBackground(false);
    _scroll->setAutoFillBackground(false);
    layout->addWidget(_paneButton);
    layout->addWidget(_scroll, 1);
    layout->addWidget(_hideButton);
    // The bar belongs to the scroll area and survives buildRow() swapping the row, so it is handed
    // over just once.
    _controller->scrollBar = _scroll->horizontalScrollBar();

    connect(_paneButton, &QToolButton::clicked, this, [this] {
        // Only an open create pane, index 0, counts as open for this button. With the text style
        // pane showing, a tap switches panes instead of closing. rebuild() picks the glyph by the
        // same test, so the two must change together.
        const auto &pane = *_controller->toolbarController;
        if (!pane.bottomPaneVisible || pane.paneIndex != 0)
            _controller->showBottomPane(this);
        else
            _controller->closeBottomPane();
        _controller->toolbarController->updateView();
    });
    connect(_hideButton, &QToolButton::clicked, this, [this] { _controller->closeInputMethod(); });
    // The keyboard coming back while a pane is shown closes the pane.
    _lastInset = KeyboardInsets::instance().bottom();
    connect(&KeyboardInsets::instance(), &KeyboardInsets::changed, this, &MobileEditStrip::insetChanged);
    rebuild();
}

MobileEditStrip::~MobileEditStrip() = default;

// Only growth closes the pane. A change from 300 to 0, as when a pane takes the keyboard's place,
// leaves it open, while 0 to 120 closes it. The new inset is stored before the controller is
// called, so the next signal compares with the latest value.
void MobileEditStrip::insetChanged()
{
    const double inset = KeyboardInsets::instance().bottom();
    const bool grew = inset > _lastInset;
    _lastInset = inset;
    if (grew && _controller->toolbarController->bottomPaneVisible) {
        _controller->closeBottomPane();
        _controller->toolbarController->updateView();
    }
}

void MobileEditStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), _style.surface);
    // The opacity passed is 0.4 of the divider's own alpha, so a divider at 0.5 gives 0.2 rather
    // than becoming stronger than it was.
    painter.fillRect(QRect(0, 0, width(), 1), ui_kit::withOpacity(_style.divider, 0.4 * _style.divider.alphaF()));
}

// Before the first buildRow() there is no row and the list is empty. The search is limited to
// direct children, which are the buttons created by buildRow().
QList<MobileToolButton *> MobileEditStrip::tools() const
{
    return _row ? _row->findChildren<MobileToolButton *>(QString(), Qt::FindDirectChildrenOnly)
                : QList<MobileToolButton *>();
}

// Tooltips serve as keys, so they must be unique within the row: the first match wins. The result
// is null for a tool the current row lacks, such as bold without a selection, and callers have to
// test for that.
MobileToolButton *MobileEditStrip::tool(const QString &tooltip) const
{
    for (MobileToolButton *button : tools())
        if (button->toolTip() == tooltip)
            return button;
    return nullptr;
}

void MobileEditStrip::buildRow(bool selection)
{
    // The buttons and their connections go with the old row, so pointers obtained from tools() or
    // tool() must not be kept across a change of row.
    delete _row;
    _row = new QWidget;
    auto *row = new QHBoxLayout(_row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto add = [&](const QString &icon, const QString &tooltip, std::function<void(MobileToolButton *)> action) {
        auto *button = new MobileToolButton(icon, tooltip, _style, _row);
        // The button and the action are copied into the connection because they are used long
        // after this function has returned. The button is also the context object, so the
        // connection ends with it.
        connect(button, &QToolButton::clicked, button, [button, action] { action(button); });
        row->addWidget(button);
        return button;
    };
    auto *c = _controller;
    add(QStringLiteral("check_box_outline_blank"), Texts::todo, [c](auto *) { c->setTodoList(); });
    add(QStringLiteral("format_list_bulleted"), Texts::bulleted, [c](auto *) { c->setBulletedList(); });
    add(QStringLiteral("format_list_numbered"), Texts::numbered, [c](auto *) { c->setNumberList(); });
    // The icon is empty because rebuild() gives this button a text face showing the current level.
    // Until then it would paint nothing.
    add(QString(), Texts::heading, [this](MobileToolButton *button) { showHeadingMenu(button); });
    // Inserting an image is offered only without a selection. The dialog call yields a task that
    // is started detached, so the click handler returns without waiting for it.
    if (!selection)
        add(QStringLiteral("image"), Texts::image,
            [c](MobileToolButton *button) { ZoltEditController::startDetached(c->showAddImageDialog(button)); });
    add(QStringLiteral("format_indent_increase"), Texts::indentMore, [c](auto *) { c->increaseIndent(); });
    add(QStringLiteral("format_indent_decrease"), Texts::indentLess, [c](auto *) { c->decreaseIndent(); });
    // Character formats need selected text. The row has 7 tools without a selection and 13 with
    // one, so the tools alone need 280 or 520 pixels, and the longer row often has to scroll.
    if (selection) {
        add(QStringLiteral("format_clear"), Texts::clearFormat, [c](auto *) { c->clearFormat(); });
        add(QStringLiteral("format_color_text"), Texts::textColor,
            [c](MobileToolButton *button) { c->showTextColorPicker(button); });
        add(QStringLiteral("format_color_fill"), Texts::background,
            [c](MobileToolButton *button) { c->showBackgroundColorPicker(button); });
        add(QStringLiteral("format_bold"), Texts::bold, [c](auto *) { c->formatBold(); });
        add(QStringLiteral("format_italic"), Texts::italic, [c](auto *) { c->formatItalic(); });
        add(QStringLiteral("format_underlined"), Texts::underline, [c](auto *) { c->formatUnderline(); });
        add(QStringLiteral("strikethrough_s"), Texts::strikethrough, [c](auto *) { c->formatStrikethrough(); });
    }
    // The scroll area does not fit the row to itself, so the row takes its size from its layout
    // before it is handed over.
    _row->adjustSize();
    _scroll->setWidget(_row);
    // This has to follow setWidget(), which turns background filling on for the widget it
    // receives.
    _row->setAutoFillBackground(false);
    _rowForSelection = selection;
}

void MobileEditStrip::rebuild()
{
    const bool selection = _controller->hasSelection();
    // The optional starts empty and an empty optional differs from both true and false, so the
    // first call builds a row in either case. Later calls keep the row while the selection state
    // is unchanged, which also keeps its scroll position.
    if (_rowForSelection != selection)
        buildRow(selection);
    // Level 0 is body text and shows a plain H, while level 2 shows H2.
    const int level = _controller->textLevel;
    if (auto *heading = tool(Texts::heading))
        heading->setFace(level == 0 ? QStringLiteral("H") : QStringLiteral("H%1").arg(level), 20);
    const auto &state = _controller->formatState;
    // The pairs hold references to the static texts, which outlive this array. In the row without
    // a selection these buttons do not exist, so tool() returns null and the flags are skipped.
    const std::pair<const QString &, bool> flags[] = {
        {Texts::bold, state.bold},
        {Texts::italic, state.italic},
        {Texts::underline, state.underline},
        {Texts::strikethrough, state.lineThrough},
    };
    for (const auto &[text, on] : flags)
        if (auto *button = tool(text))
            button->setActive(on);
    const auto &pane = *_controller->toolbarController;
    const bool closedLook = !pane.bottomPaneVisible || pane.paneIndex != 0;
    _paneButton->setGlyph(closedLook ? QStringLiteral("add_box") : QStringLiteral("cancel"));
}

void MobileEditStrip::showHeadingMenu(QWidget *anchor)
{
    std::vector<ui_kit::DropMenu> entries;
    // Counting down puts level 6 at the top and body text, level 0, at the bottom.
    for (int level = 6; level >= 0; --level) {
        ui_kit::DropMenu entry;
        entry.text = level == 0 ? Texts::body : QStringLiteral("标题%1").arg(level);
        entry.selected = level == _controller->textLevel;
        // The controller and the level are captured by value because the entry is tapped after
        // this loop has ended.
        entry.onTap = [c = _controller, level](QWidget *context) {
            ui_kit::hideDropMenu(context, ui_kit::PopupKit::editor());
            c->setTextLevel(level);
        };
        entries.push_back(std::move(entry));
    }
    ui_kit::EditorDropMenuOptions options;
    options.childrenWidth = 120;
    options.popupAlignment = ui_kit::Alignment::topLeft();
    ui_kit::showEditorDropMenu(anchor, std::move(entries), 40, options);
}

ZoltEditMobileToolbar::ZoltEditMobileToolbar(ZoltEditMobileToolbarController *controller, QWidget *child,
                                             bool mobile, QWidget *parent)
    : MvcView(controller, {}, parent), _child(child), _mobile(mobile)
{
    // build() reads _child, _mobile and _style, which are set by now. Virtual calls made from here
    // also reach this class's overrides, which they would not from the base constructor.
    initialize();
}

ZoltEditMobileToolbar::~ZoltEditMobileToolbar() = default;

// The order and number of texts must match the actions table in buildCreatePane(), which pairs
// them by index.
QStringList ZoltEditMobileToolbar::createPaneTexts()
{
    return {QStringLiteral("添加行"), QStringLiteral("引用"), QStringLiteral("分割线"), QStringLiteral("链接"),
            QStringLiteral("公式"), QStringLiteral("代码"), QStringLiteral("表格")};
}

void ZoltEditMobileToolbar::build()
{
    if (!_mobile) {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        if (_child)
            layout->addWidget(_child);
        return;
    }
    auto *c = controller();
    _strip = new MobileEditStrip(c, _style);
    // The list order defines the pane indices: 0 is the create pane, which the strip's pane button
    // toggles, and 1 the text style pane. MobileToolbar takes the strip and both panes as its
    // children. The current focus value sets the starting visibility, since the listener below
    // only hears later changes.
    _toolbar = new MobileToolbar(_child, _strip, {buildCreatePane(), buildFontStylePane()}, toolbarHeight,
                                 c->editController->focusNotifier().value(), c->toolbarController.get(), this);
    // The listener is not tied to this widget's lifetime, so it holds a guarded pointer and does
    // nothing once the widget is gone.
    c->editController->focusNotifier().addListener([self = QPointer<ZoltEditMobileToolbar>(this)](bool focused) {
        if (self && self->_toolbar)
            self->_toolbar->setToolbarVisible(focused);
    });
    // MobileToolbar connected itself to this signal in its constructor, so its layout runs before
    // the strip is refreshed.
    connect(c->toolbarController.get(), &ui_kit::MvcController::changed, this, [this] {
        if (_strip)
            _strip->rebuild();
    });
}

void ZoltEditMobileToolbar::rebuild()
{
    if (_strip)
        _strip->rebuild();
    if (_toolbar)
        _toolbar->relayout();
}

// On mobile no layout manages the toolbar, so it is sized here. A changed size then triggers its
// own relayout().
void ZoltEditMobileToolbar::resizeEvent(QResizeEvent *)
{
    if (_toolbar)
        _toolbar->setGeometry(rect());
}

void ZoltEditMobileToolbar::paintEvent(QPaintEvent *)
{
    if (_mobile)
        QPainter(this).fillRect(rect(), _style.surface);
}

QWidget *ZoltEditMobileToolbar::buildCreatePane()
{
    auto *c = controller();
    // The pane starts without a parent; MobileToolbar's constructor adopts it.
    auto *pane = new PaneSurface(_style.surface, nullptr);
    auto *grid = new QGridLayout(pane);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setSpacing(10);
    const struct
    {
        const char *icon;
        std::function<void()> action;
    } actions[] = {
        {"text_fields", [c] { c->addTextBlock(); }}, {"format_quote", [c] { c->addQuote(); }},
        {"horizontal_rule", [c] { c->addLine(); }},  {"link", [c] { c->addLink(); }},
        {"functions", [c] { c->addFormula(); }},     {"code", [c] { c->addCodeBlock(); }},
        {"table_chart", [c] { c->addTable(); }},
    };
    const QStringList texts = createPaneTexts();
    for (int i = 0; i < texts.size(); ++i) {
        // The table is local to this function, so the tile's callback needs its own copy of the
        // action.
        auto action = actions[i].action;
        auto *tile = new CreateTile(QString::fromLatin1(actions[i].icon), texts[i],
                                    [c, action] {
                                        // The action runs first and the pane closes after it, so
                                        // each tile is a single use of the pane.
                                        action();
                                        c->closeBottomPane();
                                        c->toolbarController->updateView();
                                    },
                                    _style, pane);
        // Two tiles share a row: index 4 lands in row 2, column 0, and the seventh tile, index 6,
        // stands alone in row 3.
        grid->addWidget(tile, i / 2, i % 2);
    }
    // With 7 tiles this is row 4, the empty one below the last tile. It takes the spare height, so
    // the tiles stay together at the top.
    grid->setRowStretch(int(texts.size() + 1) / 2, 1);
    return pane;
}

QWidget *ZoltEditMobileToolbar::buildFontStylePane()
{
    auto *c = controller();
    auto *pane = new PaneSurface(_style.surface, nullptr);
    auto *column = new QVBoxLayout(pane);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(10);
    auto *levels = new QHBoxLayout;
    for (int level = 0; level <= 6; ++level) {
        auto *button = new MobileToolButton(QString(), QString(), _style, pane);
        button->setFace(level == 0 ? Texts::body : QStringLiteral("H%1").arg(level), 16);
        // This replaces the 40 by 40 size set in the button's constructor.
        button->setFixedSize(QSize(44, 40));
        connect(button, &QToolButton::clicked, pane, [c, level] {
            // Tapping the current level changes nothing but still closes the pane. textLevel is
            // also stored here because the strip's heading button and the next comparison in this
            // handler read it.
            if (level != c->textLevel) {
                c->setTextLevel(level);
                c->textLevel = level;
            }
            c->closeBottomPane();
            c->toolbarController->updateView();
        });
        levels->addWidget(button, 1);
    }
    column->addLayout(levels);
    auto *groups = new QHBoxLayout;
    // Unlike the level buttons and the create tiles, these leave the pane open, so an indent can
    // be tapped several times in a row.
    auto add = [&](const char *icon, std::function<void()> action) {
        auto *button = new MobileToolButton(QString::fromLatin1(icon), QString(), _style, pane);
        connect(button, &QToolButton::clicked, pane, std::move(action));
        groups->addWidget(button, 1);
    };
    add("format_indent_increase", [c] { c->increaseIndent(); });
    add("format_indent_decrease", [c] { c->decreaseIndent(); });
    // Left alignment is passed as no value, while centre and right are passed by name.
    add("format_align_left", [c] { c->setAlignment(std::nullopt); });
    add("format_align_center", [c] { c->setAlignment(QStringLiteral("center")); });
    add("format_align_right", [c] { c->setAlignment(QStringLiteral("right")); });
    column->addLayout(groups);
    column->addStretch(1);
    return pane;
}

} // namespace editor

/*
 * Builds the small formatting card that floats over a selection, along with its colour palette and
 * its "more" menu. Data runs one way: the selection's rectangle and styles are read from the
 * controller into a FloatToolModel, and the bar turns that model's button list, in order, into a
 * row of widgets. Each button's tap calls back into the controller, using the style flags that
 * were read when the model was built. The buttons refuse keyboard focus so the editor keeps its
 * selection, while the menu takes focus and asks the controller to reclaim it on closing.
 */
#include "editor/widget/float_tool.h"

#include "editor/block/code/code_block.h"
#include "editor/block/element/pryx_text_element.h"
#include "editor/block/table/table_block.h"
#include "editor/block/text/text_block.h"
#include "editor/crdt/ys_edit_controller.h"
#include "editor/theme/default_colors.h"
#include "editor/utils/copy_utils.h"
#include "editor/utils/detached_task.h"
#include "editor/widget/vertical_popup.h"

#include "ui_kit/popup/drop_menu_widget.h"
#include "ui_kit/popup/popup_window.h"
#include "ui_kit/popup/popup_window_widget.h"
#include "ui_kit/utils/app_color.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

#include <cmath>
#include <limits>

namespace editor {

namespace {

// Side of the square icon buttons. The mobile text buttons share only the height, since their
// width follows the label.
constexpr int buttonSize = 30;

// The block reports the caret relative to itself; adding the block's top puts it in document
// coordinates, before padding and scrolling. A position without a block or a text position gives a
// null rectangle.
QRectF caretRect(const CursorPosition &p)
{
    if (!p.block || !p.textPosition)
        return {};
    return p.block->getCursorRect(*p.textPosition).translated(0, p.block->top);
}

// The font maps whole words to glyphs through ligatures, so callers draw a name such as
// "format_bold" as ordinary text and get one symbol. A name the font lacks would show as letters.
QFont iconFont(int pixels)
{
    QFont f(QStringLiteral("Material Icons"));
    f.setPixelSize(pixels);
    return f;
}

// A menu row's icon drawn from the icon font.
QIcon glyphIcon(const QString &name, const QColor &color)
{
    // The bitmap is 48 × 48 real pixels, but with a ratio of 2 the painter works in 24 × 24 units.
    // The ratio must be set before painting starts, or the glyph would fill only a quarter of the
    // area.
    QPixmap pixmap(QSize(24, 24) * 2);
    pixmap.setDevicePixelRatio(2);
    // A new pixmap's contents are undefined, so it is cleared before the glyph is drawn over it.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(color);
    p.setFont(iconFont(20));
    p.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, name);
    return QIcon(pixmap);
}

// One palette cell; the empty entry draws a red no-entry sign.
// One swatch of the palette: a button to assistive tools, named by its colour
// ("无颜色" for the last), that leaves the keyboard and the selection in the editor.
class ColorCell final : public QAbstractButton
{
public:
    ColorCell(int index, std::function<void(int)> onTap, QWidget *parent) : QAbstractButton(parent), _index(index)
    {
        // Hover makes Qt repaint the cell when the pointer enters or leaves; without it the frame
        // drawn from underMouse() would not keep up.
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::NoFocus);
        setFixedSize(26, 26);
        // The index goes straight into the colour table and must lie in 0 to defaultColorCount -
        // 1, as buildColorGrid passes it. An entry without a value stands for "no colour".
        const auto &entry = defaultColors()[size_t(index)];
        // The spoken name leaves out alpha: an entry 0x80FF0000 would be read as "#FF0000", so two
        // entries that differ only in alpha share a name.
        setAccessibleName(entry ? QColor::fromRgba(*entry).name(QColor::HexRgb).toUpper() : QStringLiteral("无颜色"));
        connect(this, &QAbstractButton::clicked, this, [this, onTap = std::move(onTap)] {
            if (onTap)
                onTap(_index);
        });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF inner = QRectF(rect()).adjusted(1, 1, -1, -1);
        const auto &entry = defaultColors()[size_t(_index)];
        if (entry) {
            p.fillRect(inner, QColor::fromRgba(*entry));
        } else {
            QPen pen(QColor(0xE8, 0x11, 0x23), 2);
            p.setPen(pen);
            const QRectF circle = inner.adjusted(4, 4, -4, -4);
            p.drawEllipse(circle);
            // The stroke is pulled in from the corners of the circle's bounding box to end at the
            // ring. In a 26-pixel cell the circle has radius 8 around (13, 13); the corner (21, 5)
            // moves to (18.5, 7.5), about 7.8 from the centre.
            p.drawLine(circle.topRight() + QPointF(-2.5, 2.5), circle.bottomLeft() + QPointF(2.5, -2.5));
        }
        if (underMouse()) {
            p.setPen(QColor::fromRgba(0xFF9E9E9E));
            p.setBrush(Qt::NoBrush);
            // The half-pixel inset centres the one-pixel pen on a pixel row, so the frame stays
            // sharp and inside the cell with antialiasing on.
            p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        }
    }

private:
    int _index;
};

// A 30 × 30 square with its glyph centred and a hover background.
class FloatToolItem final : public QToolButton
{
public:
    FloatToolItem(const FloatToolStyle &style, QWidget *parent) : QToolButton(parent), _style(style)
    {
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_Hover);
        // The font is set on the widget and not just on the painter, because the size hint is
        // computed from it and the mobile text buttons take their width from that hint.
        QFont f = font();
        f.setPixelSize(15);
        setFont(f);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The button paints itself entirely and never calls the base class, so hover, pressed and
        // checked looks exist only as drawn here.
        if (underMouse() || isDown()) {
            p.setPen(Qt::NoPen);
            p.setBrush(_style.hover);
            p.drawRoundedRect(QRectF(rect()), 4, 4);
        }
        // Checked picks the accent colour for glyph and text alike; the background does not change
        // with it.
        p.setPen(isChecked() ? _style.iconOn : _style.icon);
        if (!icon.isEmpty()) {
            p.setFont(iconFont(18));
            p.drawText(rect(), Qt::AlignCenter, icon);
            return;
        }
        p.setFont(font());
        p.drawText(rect(), Qt::AlignCenter, text());
    }

public:
    // A Material Icons name; empty draws the text instead.
    QString icon;

private:
    FloatToolStyle _style;
};

// The white palette box with its grey border.
class ColorGridBox final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QColor::fromRgba(0xFF9E9E9E));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
};

// Kinds without a glyph return an empty string, which makes FloatToolItem draw its text. They are
// exactly the kinds labelOf names, so a new kind needs an entry in one of the two or its button
// stays blank.
QString iconOf(FloatToolButton kind)
{
    switch (kind) {
    case FloatToolButton::alignLeft: return QStringLiteral("format_align_left");
    case FloatToolButton::alignCenter: return QStringLiteral("format_align_center");
    case FloatToolButton::alignRight: return QStringLiteral("format_align_right");
    case FloatToolButton::textColor: return QStringLiteral("format_color_text");
    case FloatToolButton::backgroundColor: return QStringLiteral("format_color_fill");
    case FloatToolButton::bold: return QStringLiteral("format_bold");
    case FloatToolButton::italic: return QStringLiteral("format_italic");
    case FloatToolButton::underline: return QStringLiteral("format_underlined");
    case FloatToolButton::lineThrough: return QStringLiteral("format_strikethrough");
    case FloatToolButton::link: return QStringLiteral("link");
    case FloatToolButton::clearStyle: return QStringLiteral("format_clear");
    case FloatToolButton::more: return QStringLiteral("more_vert");
    default: return {};
    }
}

} // namespace

// Covers icon and text kinds alike. The switch has no default, so a compiler can warn when a new
// kind lacks a name; the return after it serves only values outside the enumeration.
QString floatToolButtonName(FloatToolButton kind)
{
    switch (kind) {
    case FloatToolButton::alignLeft: return QStringLiteral("左对齐");
    case FloatToolButton::alignCenter: return QStringLiteral("居中对齐");
    case FloatToolButton::alignRight: return QStringLiteral("右对齐");
    case FloatToolButton::textColor: return QStringLiteral("文字颜色");
    case FloatToolButton::backgroundColor: return QStringLiteral("背景色");
    case FloatToolButton::bold: return QStringLiteral("加粗");
    case FloatToolButton::italic: return QStringLiteral("斜体");
    case FloatToolButton::underline: return QStringLiteral("下划线");
    case FloatToolButton::lineThrough: return QStringLiteral("删除线");
    case FloatToolButton::link: return QStringLiteral("链接");
    case FloatToolButton::clearStyle: return QStringLiteral("清除格式");
    case FloatToolButton::more: return QStringLiteral("更多");
    case FloatToolButton::cut: return QStringLiteral("剪切");
    case FloatToolButton::copy: return QStringLiteral("复制");
    case FloatToolButton::selectAll: return QStringLiteral("全选");
    case FloatToolButton::paste: return QStringLiteral("粘贴");
    }
    return {};
}

namespace {

// The mobile card's text buttons.
QString labelOf(FloatToolButton kind)
{
    switch (kind) {
    case FloatToolButton::cut: return QStringLiteral("剪切");
    case FloatToolButton::copy: return QStringLiteral("复制");
    case FloatToolButton::selectAll: return QStringLiteral("全选");
    case FloatToolButton::paste: return QStringLiteral("粘贴");
    default: return {};
    }
}

// Icon buttons are known by their tooltip; the mobile card's by their label.
void nameButton(QToolButton *button, FloatToolButton kind)
{
    // A button with a visible label gets no tooltip, which would only repeat it. The accessible
    // name is set either way, since a glyph button has no text of its own to read out.
    const QString name = floatToolButtonName(kind);
    button->setAccessibleName(name);
    if (labelOf(kind).isEmpty())
        button->setToolTip(name);
}

} // namespace

void showToolbarContextMenu(YsEditController &c, QWidget *context)
{
    const QColor iconColor = ui_kit::appColor().textColor();
    // The menu can outlive the controller. The raw pointer is therefore used only after this weak
    // handle shows that the controller still exists.
    const std::weak_ptr<int> alive = c.lifetime();
    YsEditController *controller = &c;
    // Makes one menu row. The action is a plain function pointer, so the lambdas passed in cannot
    // capture anything; the controller reaches them as an argument, after the lifetime check.
    const auto item =
        [alive, controller, iconColor](const QString &label, const QString &icon, void (*action)(YsEditController &)) {
        ui_kit::DropMenu m;
        m.text = label;
        m.icon = glyphIcon(icon, iconColor);
        // The tapped entry lies in the menu; the card and its button may be
        // gone by now, rebuilt for another selection.
        m.onTap = [alive, controller, action](QWidget *entry) {
            ui_kit::hideDropMenu(entry, ui_kit::PopupKit::editor());
            if (!alive.expired())
                action(*controller);
        };
        return m;
    };
    std::vector<ui_kit::DropMenu> menus{
        item(QStringLiteral("复制"), QStringLiteral("content_copy"),
             [](YsEditController &e) { startDetached(CopyUtils::copySelect(e)); }),
        item(QStringLiteral("剪切"), QStringLiteral("content_cut"), [](YsEditController &e) { e.cut(); }),
        item(QStringLiteral("粘贴"), QStringLiteral("content_paste"),
             [](YsEditController &e) { startDetached(e.paste()); }),
        item(QStringLiteral("全选"), QStringLiteral("select_all"), [](YsEditController &e) { e.selectAll(); }),
    };
    ui_kit::EditorDropMenuOptions options;
    options.modal = true;
    auto *popup = ui_kit::showEditorDropMenu(context, std::move(menus), 38, options);
    if (!popup)
        return;
    // The menu has the keyboard while it is open (arrows, Escape); the
    // editor takes it back however the menu closes.
    popup->setFocus(Qt::PopupFocusReason);
    // The handler has no context object, so it lives as long as the popup and must check the
    // controller's lifetime itself.
    QObject::connect(popup, &ui_kit::PopupWindowWidget::closed, [alive, controller] {
        if (!alive.expired())
            controller->requestFocus();
    });
}

QWidget *buildColorGrid(const std::function<void(int)> &onTap, QWidget *parent)
{
    auto *box = new ColorGridBox(parent);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(4);
    // Nine cells to a row, filled left to right: index 10 lands in row 1, column 1. Each cell
    // holds its own copy of the callback, and the box owns the cells.
    for (int i = 0; i < defaultColorCount; ++i)
        grid->addWidget(new ColorCell(i, onTap, box), i / 9, i % 9);
    return box;
}

// Gives the rectangle around the selection in document coordinates, before padding and scroll. It
// joins the selected boxes of the visible blocks with the carets at both ends.
QRectF EditFloatToolController::getSelectRect(const ZoltEditController &c, bool mobile)
{
    auto p = c.selection().realStart();
    auto q = c.selection().realEnd();
    if (!p || !q || !p->block || !q->block || !p->textPosition || !q->textPosition)
        return {};
    // The loop below takes p as the upper block, so the ends are put in order by their blocks'
    // tops. Two ends in the same block are left as they came.
    if (p->block->top > q->block->top)
        std::swap(p, q);
    // Starting left and top at infinity lets the first rectangle set them, and also records
    // whether anything was added at all.
    double left = std::numeric_limits<double>::infinity();
    double top = left;
    double right = 0;
    double bottom = 0;
    const auto widen = [&](const QRectF &r) {
        left = std::min(left, r.left());
        top = std::min(top, r.top());
        right = std::max(right, r.right());
        bottom = std::max(bottom, r.bottom());
    };
    for (const auto &block : c.blockManager().visibleBlocks) {
        // Blocks are matched by their tops, not by identity. With tops 0, 100 and 200 and a
        // selection from offset 5 in the first to offset 3 in the last, the ranges are 5 to the
        // end, the whole middle block, and 0 to 3.
        if (block->top < p->block->top || block->top > q->block->top)
            continue;
        const qint64 from = block->top == p->block->top ? p->textPosition->offset : 0;
        const qint64 to = block->top == q->block->top ? q->textPosition->offset : block->length();
        for (const auto &box : block->getBoxesForSelection(from, to))
            widen(box.rect.translated(0, block->top));
    }
    // The carets count too: an end may lie in a block that is not among the visible ones, or where
    // the selection has no box. Their order does not matter, since each only widens the result.
    for (const auto &end : {c.selection().start(), c.selection().end()}) {
        if (!end)
            continue;
        QRectF r = caretRect(*end);
        if (mobile)
            r.setBottom(r.bottom() + 24);
        if (!r.isNull())
            widen(r);
    }
    // Nothing was added, so the infinities must not leak into a rectangle.
    if (!std::isfinite(left) || !std::isfinite(top))
        return {};
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

std::optional<FloatToolModel> EditFloatToolController::build(const ZoltEditController &c, bool mobile)
{
    // The card stays away while a selection is still being made, by mouse, by a dragged handle or
    // with Shift held, as well as when there is nothing to edit or select.
    if (!c.isEditable() || c.isFloatToolHidden() || c.isContextMenuOpen() || c.selection().isHandleDragging
        || c.mouseKeyboardState().isMouseDown || c.shiftPressed() || !c.selection().hasSelect())
        return std::nullopt;
    FloatToolModel m;
    const QMarginsF pad = c.padding();
    // Turns document coordinates into viewport coordinates, so the result holds only for the
    // current scroll offset: a top of 900 with padding 20 and scroll 700 becomes 220.
    m.anchor = getSelectRect(c, mobile).translated(pad.left(), pad.top() - c.scrollOffset());
    // Any overlap with the viewport is enough. A selection from -200 to 900 in a 600-high viewport
    // keeps its card, while one starting at exactly 600 is out.
    if (!(m.anchor.right() > 0 && m.anchor.left() < c.viewport().width() && m.anchor.bottom() > 0
          && m.anchor.top() < c.viewport().height()))
        return std::nullopt;
    using B = FloatToolButton;
    if (mobile) {
        m.buttons = {B::cut, B::copy, B::selectAll, B::paste};
        return m;
    }
    // A link needs both ends in one block. An ordinary block must be a text block; for a table,
    // the table's own answer for the two offsets replaces that test.
    const auto p = c.selection().realStart();
    const auto q = c.selection().realEnd();
    bool showLink = p && q && p->block && p->block == q->block && p->block->asText();
    // In a table, only within one text cell.
    if (const auto *table = p && q && p->block == q->block ? TableBlock::of(p->block.get()) : nullptr)
        showLink = p->textPosition && q->textPosition
                   && table->isShowLink(p->textPosition->offset, q->textPosition->offset);
    bool hasText = false;
    c.visitSelectElement([&](ZoltBlock &, PryxElement &element) {
        const auto *text = dynamic_cast<const PryxTextElement *>(&element);
        // Paragraph wrappers and empty pieces carry no styled text.
        if (!text || text->text.value_or(QString()).isEmpty())
            return;
        hasText = true;
        // One piece without the style clears the flag for the whole selection, and an unset style
        // counts as off. The button then shows unchecked, and its tap turns the style on
        // everywhere.
        m.allBold = m.allBold && text->bold.value_or(false);
        m.allItalic = m.allItalic && text->italic.value_or(false);
        m.allUnderline = m.allUnderline && text->underline.value_or(false);
        m.allLineThrough = m.allLineThrough && text->lineThrough.value_or(false);
    });
    bool hasNonCode = false;
    // A single block that is not code is enough to offer alignment; a selection of code blocks
    // alone gets none.
    c.visitSelectBlock([&](ZoltBlock &block) { hasNonCode = hasNonCode || !block.asCode(); });
    if (hasNonCode)
        m.buttons.insert(m.buttons.end(), {B::alignLeft, B::alignCenter, B::alignRight});
    if (hasText)
        m.buttons.insert(m.buttons.end(),
                         {B::textColor, B::backgroundColor, B::bold, B::italic, B::underline, B::lineThrough});
    if (showLink)
        m.buttons.push_back(B::link);
    if (hasText)
        m.buttons.push_back(B::clearStyle);
    // The list's order is the order on screen, so this button closes the row. It is added without
    // condition, which means the desktop card is never empty.
    m.buttons.push_back(B::more);
    return m;
}

FloatToolStyle FloatToolStyle::fromTheme()
{
    const auto &colors = ui_kit::appColor();
    FloatToolStyle style;
    style.card = colors.theme().surfaceContainer;
    style.icon = colors.textColor();
    style.iconOn = colors.primary();
    // The hover tint comes from the card's own colour, lightened in a dark theme and darkened in a
    // light one, so it stands out in both.
    style.hover = ui_kit::withOpacity(colors.theme().dark ? colors.theme().surfaceContainer.lighter(150)
                                                          : colors.theme().surfaceContainer.darker(110),
                                      0.6);
    return style;
}

// The bar keeps a copy of the model but only a reference to the controller, which its buttons use
// too, so the controller must outlive the bar. With all twelve desktop buttons it is 12 × 30 + 2 ×
// 4 = 368 wide.
FloatToolBar::FloatToolBar(YsEditController &controller, const FloatToolModel &model, QWidget *parent,
                           const FloatToolStyle &style)
    : QFrame(parent), _controller(controller), _model(model), _style(style)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(0);
    for (const FloatToolButton kind : _model.buttons)
        row->addWidget(buildButton(kind));
    adjustSize();
}

void FloatToolBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(_style.card);
    p.drawRoundedRect(QRectF(rect()), 4, 4);
}

QWidget *FloatToolBar::buildButton(FloatToolButton kind)
{
    using B = FloatToolButton;
    auto &c = _controller;
    if (kind == B::textColor || kind == B::backgroundColor) {
        const bool text = kind == B::textColor;
        auto *picker = new VerticalPopupWidget(
            270, 211,
            [&c, text](QWidget *parent, PopupController &popup) {
            // The colour is applied first and the popup hidden last, so nothing here is touched
            // after the popup goes.
            return buildColorGrid(
                [&c, &popup, text](int index) {
                text ? c.setTextColor(index) : c.setBackgroundColor(index);
                popup.hide();
                },
                parent);
            },
            [kind, style = _style](QWidget *parent, PopupController &popup) {
            auto *b = new FloatToolItem(style, parent);
            b->icon = iconOf(kind);
            nameButton(b, kind);
            b->setFixedSize(buttonSize, buttonSize);
            QObject::connect(b, &QToolButton::clicked, [&popup] { popup.toggle(); });
            return b;
        },
             PopupAlignment::center, this);
        picker->setFixedSize(buttonSize, buttonSize);
        // The colours go where the selected text stays in sight.
        picker->keepClear = [this] {
            QWidget *surface = parentWidget();
            if (!surface)
                return QRectF();
            const QRectF selection = _model.anchor.translated(_controller.viewport().floatOffsetX(), 0);
            return selection.translated(surface->mapTo(window(), QPoint(0, 0)));
        };
        return picker;
    }
    // The items take no focus: the editor keeps it and with it the selection.
    auto *b = new FloatToolItem(_style, this);
    b->setText(labelOf(kind));
    b->icon = iconOf(kind);
    nameButton(b, kind);
    const bool mobileText = kind == B::cut || kind == B::copy || kind == B::selectAll || kind == B::paste;
    if (mobileText)
        b->setFixedHeight(buttonSize);
    else
        b->setFixedSize(buttonSize, buttonSize);
    // The order matters: Qt ignores setChecked on a button that is not yet checkable.
    const auto toggle = [b](bool on) {
        b->setCheckable(true);
        b->setChecked(on);
    };
    std::function<void()> tap;
    switch (kind) {
    // Left is expressed as no alignment at all, so it passes an empty value where the other two
    // pass a name.
    case B::alignLeft: tap = [&c] { c.setAlignment(std::nullopt); }; break;
    case B::alignCenter: tap = [&c] { c.setAlignment(QStringLiteral("center")); }; break;
    case B::alignRight: tap = [&c] { c.setAlignment(QStringLiteral("right")); }; break;
    case B::bold:
        toggle(_model.allBold);
        // The tap inverts the state read from the selection, not the button's own checked state,
        // which Qt has already flipped by the time clicked arrives. A partly bold selection has on
        // = false, so the tap makes all of it bold.
        tap = [&c, on = _model.allBold] { c.setBold(!on); };
        break;
    case B::italic:
        toggle(_model.allItalic);
        tap = [&c, on = _model.allItalic] { c.setItalic(!on); };
        break;
    case B::underline:
        toggle(_model.allUnderline);
        tap = [&c, on = _model.allUnderline] { c.setUnderline(!on); };
        break;
    case B::lineThrough:
        toggle(_model.allLineThrough);
        tap = [&c, on = _model.allLineThrough] { c.setLineThrough(!on); };
        break;
    case B::link: tap = [&c] { c.setLink(); }; break;
    case B::clearStyle: tap = [&c] { c.clearStyle(); }; break;
    case B::more: tap = [&c, b] { showToolbarContextMenu(c, b); }; break;
    case B::cut: tap = [&c] { c.cut(); }; break;
    case B::copy: tap = [&c] { CopyUtils::copySelect(c); }; break;
    case B::selectAll: tap = [&c] { c.selectAll(); }; break;
    case B::paste: tap = [&c] { c.paste(); }; break;
    default: break;
    }
    // The connection ends with the button, and the handler owns its copy of tap. A kind without an
    // action would still get a button, only one that does nothing.
    if (tap)
        QObject::connect(b, &QToolButton::clicked, [tap] { tap(); });
    return b;
}

} // namespace editor

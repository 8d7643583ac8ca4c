/*
 * Shows one tree node as a row and turns taps, keys, menu choices and drags into calls on the tree
 * controller. setNode binds the row to a node and can be called again with another;
 * refreshChildren then updates the buttons, while height and painting share the same text
 * measurement. Edits run as detached coroutines that may outlast the row, so they hold guarded
 * pointers and test them after a wait before using the row again. A long press hands the drag to
 * the TreeDragLayer, and the drag methods at the end handle a node held over or dropped on this
 * row.
 */
#include "app/view/mobile/task/item_row/mobile_task_item_row.h"

#include "app/service/content/content_support.h"
#include "app/theme/app_theme.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/utils/zolt_date_utils.h"
#include "app/view/desktop/task/tree/task_node_list_controller.h"
#include "app/view/mobile/task/detail/task_detail_tokens.h"
#include "app/view/mobile/task/detail/task_item_create_sheet.h"
#include "app/view/mobile/task/item_row/mobile_task_item_drag_feedback.h"
#include "app/view/mobile/task/item_row/mobile_task_item_glyph_button.h"
#include "app/view/mobile/task/item_row/mobile_task_item_menu.h"
#include "app/view/mobile/task/item_row/mobile_task_item_row_host.h"
#include "app/view/mobile/task/item_row/mobile_task_item_texts.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/widgets/dialog/mobile_dialog.h"
#include "app/widgets/drag/drag_zone_position.h"
#include "app/widgets/drag/tree_drag_layer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>

namespace tavrio {

namespace text = mobile_task_item_text;

namespace {

constexpr int kNameSize = 14;
constexpr int kSecondSize = 12;
constexpr int kLineGap = 2;

// Returns an error text for a blank name and nullopt for a good one, so a name made of spaces
// alone is refused in the dialog.
MobileDialog::Validator nameValidator()
{
    return [](const QString &value) -> std::optional<QString> {
        if (value.trimmed().isEmpty())
            return text::kNameHint;
        return std::nullopt;
    };
}

// The theme's scheme colours the timer and plain rows.
struct SchemeColours
{
    QColor primary;
    QColor onSurface;
    QColor onSurfaceVariant;
    QColor surfaceVariant;
    QColor error;
};

// Read from the current theme at each call and not kept, so a theme change shows at the next
// refresh or paint.
SchemeColours schemeColours()
{
    const AppColorScheme &s = AppTheme::current().scheme;
    return {toQColor(s.primary), toQColor(s.onSurface), toQColor(s.onSurfaceVariant), toQColor(s.surfaceVariant),
            toQColor(s.error)};
}

QColor alpha(QColor colour, double a)
{
    return TaskDetailTokens::withAlpha(colour, a);
}

} // namespace

// A plain row drops the drag layer it is given and gets no trailing button, so _dragLayer and
// _trailing may be null in later code.
MobileTaskItemRow::MobileTaskItemRow(Kind kind, MobileTaskItemRowHost *host, TreeDragLayer *dragLayer, QWidget *parent)
    : QWidget(parent), _kind(kind), _host(host), _dragLayer(kind == Kind::plain ? nullptr : dragLayer)
{
    setObjectName(QStringLiteral("mobileTaskItemRow"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    _longPress.setSingleShot(true);
    _longPress.setInterval(kLongPressMs);
    // The timer only arms the drag; mouseMoveEvent and mouseReleaseEvent stop it when the press
    // turns out to be a scroll or a tap.
    connect(&_longPress, &QTimer::timeout, this, &MobileTaskItemRow::armDrag);

    // No node is set yet, but the control size depends on the kind alone: 30 for a detail row, 24
    // for the others.
    const int control = insets().control;
    _expand = new MobileTaskItemGlyphButton(control, kind == Kind::detail ? 20 : 18, this);
    connect(_expand, &QAbstractButton::clicked, this, [this] {
        if (!_node || !tree())
            return;
        tree()->toggleExpand(_node);
        if (_host)
            _host->updatePageView();
    });
    _complete = new MobileTaskItemGlyphButton(control, 20, this);
    connect(_complete, &QAbstractButton::clicked, this,
            [this] { content::startDetached(toggleCompleted(), QStringLiteral("[MobileTaskItemRow] complete")); });
    if (kind != Kind::plain) {
        _trailing = new MobileTaskItemGlyphButton(30, 18, this);
        connect(_trailing, &QAbstractButton::clicked, this, [this] {
            if (!_node)
                return;
            if (_kind == Kind::detail)
                content::startDetached(addChild(_node), QStringLiteral("[MobileTaskItemRow] add child"));
            else
                showMenu();
        });
    }
}

MobileTaskItemRow::~MobileTaskItemRow()
{
    // The node is shared and can outlive the row. Cutting the connection first keeps a late change
    // from reaching a row whose members are being destroyed.
    disconnect(_nodeChanged);
}

// The layer's callback stores the pointer position in the tree's dragPointer, which dragMoveAt
// reads to find the drop zone. Rows that should take drops need a layer that feeds their own tree.
// The guard covers a tree destroyed before the layer.
TreeDragLayer *MobileTaskItemRow::makeDragLayer(QWidget *area, TaskNodeListController *tree, QObject *parent)
{
    QPointer<TaskNodeListController> guard(tree);
    return new TreeDragLayer(
        area,
        [guard](const QPoint &pos) {
        if (guard)
            guard->dragPointer = pos;
        },
        parent);
}

TaskNodeListController *MobileTaskItemRow::tree() const
{
    return _host ? _host->taskNodeList() : nullptr;
}

void MobileTaskItemRow::setNode(TaskTreeNodePtr node, int index)
{
    // Setting the same node again keeps the connection and any drop state; only the index, buttons
    // and size are renewed. A different node clears the drop state, so the overlay of the old item
    // does not stay on the new one.
    if (_node != node) {
        disconnect(_nodeChanged);
        _node = std::move(node);
        _position = DragPosition::none;
        _willAccept = false;
        if (_node)
            _nodeChanged = connect(_node.get(), &TaskTreeNode::changed, this, [this] {
                refreshChildren();
                update();
            });
    }
    // Set even when the node is the same, because moving a sibling changes the index, and the move
    // actions work by index.
    _index = index;
    refreshChildren();
    updateGeometry();
    update();
}

bool MobileTaskItemRow::selected() const
{
    TaskNodeListController *t = tree();
    // The same node object: a rebuilt tree's new node is another row's.
    return t && _node && t->selectedNode == _node;
}

// Indents by depth: a detail row at depth 2 starts at 18 * 2 + 8 = 44, a timer or plain row at 12
// * 2 + 12 = 36. Without a node the depth counts as 0.
MobileTaskItemRow::Geometry MobileTaskItemRow::insets() const
{
    const int depth = _node ? _node->depth : 0;
    if (_kind == Kind::detail)
        return {18 * depth + 8, 7, 8, 7, 54, 30};
    return {12 * depth + 12, 6, 12, 6, 0, 24};
}

QString MobileTaskItemRow::shownName() const
{
    if (!_node)
        return {};
    if (_kind == Kind::detail)
        return text::detailName(*_node->taskNode);
    return _node->taskNode->name.value_or(QString());
}

bool MobileTaskItemRow::struckThrough() const
{
    if (!_node)
        return false;
    return _kind == Kind::detail ? _node->checkboxValue() : _node->isCompleted();
}

// Joins only the parts that exist, so no stray separator appears when progress or used time is
// missing. An empty result means there is no second line, and height and painting then leave out
// its gap too.
QString MobileTaskItemRow::secondLine() const
{
    if (_kind != Kind::detail || !_node)
        return {};
    QStringList parts;
    const QString progress = _node->progressText();
    if (!progress.isEmpty())
        parts << progress;
    const qint64 used = _node->taskNode->actualTime.value_or(0);
    if (used > 0)
        parts << ZoltDateUtils::formatDuration(used);
    return parts.join(QStringLiteral(" · "));
}

QFont MobileTaskItemRow::nameFont() const
{
    return MobileKitStyle::font(kNameSize, _kind == Kind::detail ? QFont::Medium : QFont::Normal);
}

// Gives the left, top and width of the text; the height is a placeholder of 0. For a detail row at
// depth 0 and 358 wide, the left is 8 + 30 + 4 + 30 + 8 = 80 and the right is 358 - 8 - 36 = 314,
// so the text is 234 wide. The expand button's space counts even while it is hidden, so names at
// one depth line up.
QRect MobileTaskItemRow::textRect(int width) const
{
    const Geometry g = insets();
    const int left = g.left + g.control + 4 + g.control + 8;
    const int right = width - g.right - (_trailing ? _trailing->width() + 6 : 0);
    return QRect(left, g.top, std::max(0, right - left), 0);
}

// Breaks the name into the lines that are painted. heightForWidth and paintEvent both call this,
// so the row's height always matches what it draws.
QStringList MobileTaskItemRow::nameLines(int width) const
{
    const QString name = shownName();
    // Zero means no limit: timer and plain rows wrap the whole name.
    const int maxLines = _kind == Kind::detail ? 2 : 0;
    // At least 1, since a deeply indented or very narrow row can leave no text width at all.
    const int lineWidth = std::max(1, textRect(width).width());
    const QFont font = nameFont();
    QStringList lines;
    QTextLayout layout(name, font);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(lineWidth);
        // On the last allowed line the whole rest of the name is taken and shortened, not just
        // what the layout would put there, so the ellipsis shows that text is missing.
        if (maxLines > 0 && lines.size() == maxLines - 1) {
            lines << QFontMetrics(font).elidedText(name.mid(line.textStart()), Qt::ElideRight, lineWidth);
            break;
        }
        lines << name.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    // An empty name still takes one line, so the row keeps its height.
    if (lines.isEmpty())
        lines << QString();
    return lines;
}

// Takes the taller of the controls and the text, plus the insets, but no less than the minimum. If
// the name font were 20 high and the small font 17, one name line with a second line would make 20
// + 2 + 17 = 39, and 7 + 39 + 7 = 53 is raised to 54; two name lines would give 73.
int MobileTaskItemRow::heightForWidth(int width) const
{
    const Geometry g = insets();
    const QFontMetrics name(nameFont());
    int textHeight = int(nameLines(width).size()) * name.height();
    if (!secondLine().isEmpty())
        textHeight += kLineGap + QFontMetrics(MobileKitStyle::font(kSecondSize)).height();
    return std::max(g.minHeight, g.top + std::max(g.control, textHeight) + g.bottom);
}

QSize MobileTaskItemRow::sizeHint() const
{
    const int w = width() > 0 ? width() : 358;
    return {w, heightForWidth(w)};
}

QSize MobileTaskItemRow::minimumSizeHint() const
{
    return {120, heightForWidth(width() > 0 ? width() : 358)};
}

// Brings the buttons in line with the node, the theme and the drop state. It must run after each
// change of _node or _position, as the buttons keep their own copies of glyph, colour and name.
void MobileTaskItemRow::refreshChildren()
{
    if (!_node)
        return;
    // Child widgets paint above their parent, so the buttons are hidden while a drop zone shows;
    // otherwise they would lie on top of the overlay.
    const bool plain = _position == DragPosition::none;
    const TaskDetailPalette &t = TaskDetailTokens::current();
    const SchemeColours s = schemeColours();
    const bool detail = _kind == Kind::detail;

    _expand->setVisible(plain && _node->hasChildren());
    const QString expandName = _node->isExpanded ? text::kCollapse : text::kExpand;
    _expand->setText(expandName);
    _expand->setAccessibleName(expandName);
    _expand->setToolTip(detail ? expandName : QString());
    _expand->setGlyph(_node->isExpanded ? QStringLiteral("expand_more") : QStringLiteral("chevron_right"),
                      detail ? t.muted : alpha(s.onSurface, 0.6));
    _expand->setHoverColour(detail ? t.surfaceHover : alpha(s.onSurface, 0.08));

    const bool ticked = _node->checkboxValue();
    const QString completeName = ticked ? text::kMarkUndone : text::kMarkDone;
    _complete->setVisible(plain);
    // The checkbox can show a tick and still be locked by the node; toggleCompleted tests the same
    // condition again.
    _complete->setEnabled(_node->checkboxEnabled());
    _complete->setText(completeName);
    _complete->setAccessibleName(completeName);
    _complete->setToolTip(detail ? completeName : QString());
    if (detail) {
        _complete->setGlyph(ticked ? QStringLiteral("check_circle") : QStringLiteral("radio_button_unchecked"),
                            ticked ? t.primary : t.muted);
        _complete->setHoverColour(t.surfaceHover);
    } else {
        // Locked comes before ticked, so a ticked box that can't be changed is still greyed.
        const QColor box = !_node->checkboxEnabled() ? alpha(s.onSurface, 0.38)
                           : ticked                  ? s.primary
                                                     : s.onSurfaceVariant;
        _complete->setGlyph(ticked ? QStringLiteral("check_box") : QStringLiteral("check_box_outline_blank"), box);
        _complete->setHoverColour(alpha(s.onSurface, 0.08));
    }

    if (_trailing) {
        _trailing->setVisible(plain);
        const QString trailingName = detail ? text::kAddChildButton : text::kMore;
        _trailing->setText(trailingName);
        _trailing->setAccessibleName(trailingName);
        _trailing->setToolTip(detail ? trailingName : QString());
        if (detail) {
            _trailing->setGlyph(QStringLiteral("add"), t.primary);
            _trailing->setFill(t.primarySoft);
            _trailing->setHoverColour(t.surfaceHover);
        } else {
            _trailing->setGlyph(QStringLiteral("more_vert"), alpha(s.onSurface, 0.6));
            _trailing->setHoverColour(alpha(s.onSurface, 0.08));
        }
    }
    // An unnamed item still needs something for a screen reader to say.
    setAccessibleName(shownName().isEmpty() ? text::kUnnamed : shownName());
    layoutChildren();
}

// Places the buttons by the present size. It runs on each resize as well as on refresh, because
// the trailing button depends on the width and a detail row's centre on the height.
void MobileTaskItemRow::layoutChildren()
{
    const Geometry g = insets();
    // Detail rows centre their controls; timer rows keep them by the first line.
    const int cy = _kind == Kind::detail ? height() / 2 : g.top + g.control / 2;
    _expand->move(g.left, cy - _expand->height() / 2);
    _complete->move(g.left + g.control + 4, cy - _complete->height() / 2);
    if (_trailing)
        _trailing->move(width() - g.right - _trailing->width(), cy - _trailing->height() / 2);
}

void MobileTaskItemRow::resizeEvent(QResizeEvent *)
{
    layoutChildren();
}

void MobileTaskItemRow::paintEvent(QPaintEvent *)
{
    if (!_node)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool detail = _kind == Kind::detail;
    const TaskDetailPalette &t = detail ? TaskDetailTokens::bind() : TaskDetailTokens::current();
    const SchemeColours s = schemeColours();
    const bool isSelected = selected();
    const bool gray = _node->shouldShowAsGray();

    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 8, 8);
    if (detail) {
        // Selection wins over the grey of a done item.
        p.fillPath(shape, isSelected ? t.accentBg : gray ? t.doneBg : t.surface);
        p.setPen(QPen(isSelected ? t.accentBorder : t.line, 1));
        p.drawPath(shape);
    } else if (isSelected) {
        p.fillPath(shape, alpha(s.primary, 0.05));
    }
    // The focus tint is left out on a selected row, which already stands out.
    if (hasFocus() && !isSelected)
        p.fillPath(shape, detail ? t.surfaceHover : alpha(s.onSurface, 0.05));

    const QRect area = textRect(width());
    const QFont font = nameFont();
    const QFontMetrics metrics(font);
    const QStringList lines = nameLines(width());
    const QString second = secondLine();
    int textHeight = int(lines.size()) * metrics.height();
    if (!second.isEmpty())
        textHeight += kLineGap + QFontMetrics(MobileKitStyle::font(kSecondSize)).height();
    // A detail row centres the whole text block. The others centre only the first line on the
    // controls: with a 24 high control and a 20 high line the text starts at 6 + 2 = 8.
    int y = detail ? (height() - textHeight) / 2
                   : insets().top + std::max(0, (insets().control - metrics.height()) / 2);
    QColor nameColour = detail ? (gray ? t.muted : t.text) : (gray ? alpha(s.onSurface, 0.45) : s.onSurface);
    p.setFont(font);
    p.setPen(nameColour);
    const bool struck = struckThrough();
    for (const QString &line : lines) {
        const QRect box(area.left(), y, area.width(), metrics.height());
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, line);
        // Drawn by hand: not every text engine honours the font's strike-out.
        if (struck && !line.isEmpty()) {
            const int mid = box.center().y() + 1;
            // The line ends with the text, or at the edge of the text area if the measured text is
            // wider.
            p.fillRect(QRect(box.left(), mid, std::min(metrics.horizontalAdvance(line), box.width()), 1), nameColour);
        }
        y += metrics.height();
    }
    if (!second.isEmpty()) {
        const QFont small = MobileKitStyle::font(kSecondSize);
        const QFontMetrics sm(small);
        y += kLineGap;
        p.setFont(small);
        // The detail palette is right without a test here, as only detail rows have a second line.
        p.setPen(t.muted);
        p.drawText(QRect(area.left(), y, area.width(), sm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   sm.elidedText(second, Qt::ElideRight, area.width()));
    }
    // Last, so that the dark drop overlay covers the name and background.
    paintOverlay(p);
}

void MobileTaskItemRow::paintOverlay(QPainter &p)
{
    if (_position == DragPosition::none)
        return;
    const QRectF r(rect());
    // An alpha of 204 out of 255 is 80% black, which leaves the row faintly visible behind the
    // hint.
    p.fillRect(r, QColor(0, 0, 0, 204));
    p.setFont(MobileKitStyle::font(12, QFont::Medium));
    const QRectF textBox = r.adjusted(8, 8, -8, -8);
    if (_position == DragPosition::center) {
        const QColor blue = QColor::fromRgb(0x448AFF);
        p.setPen(QPen(blue, 2));
        p.setBrush(Qt::NoBrush);
        // Inset by 1, half the pen's width, so the whole 2-wide frame stays inside the row.
        p.drawRect(r.adjusted(1, 1, -1, -1));
        p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft, text::kDropInside);
        return;
    }
    const bool top = _position == DragPosition::top;
    const QColor yellow = QColor::fromRgb(0xFFEB3B);
    p.setPen(yellow);
    p.drawText(textBox, (top ? Qt::AlignTop : Qt::AlignBottom) | Qt::AlignLeft,
               top ? text::kDropTop : text::kDropBottom);
    p.fillRect(QRectF(r.left(), top ? r.top() : r.bottom() - 1, r.width(), 2), yellow);
}

// Selects the node before the host updates, so the page is drawn with the new selection. Only a
// detail row opens the menu on a tap, since its trailing button adds a child; a timer row has a
// menu button instead.
void MobileTaskItemRow::tap()
{
    if (!_node || !tree())
        return;
    tree()->setSelectedNode(_node);
    if (_host)
        _host->updatePageView();
    const QPointer<MobileTaskItemRow> self(this);
    if (_kind == Kind::detail && self)
        showMenu();
    if (self)
        Q_EMIT tapped();
}

// Runs when the long-press timer fires. It does nothing if the press has ended or moved, or if the
// row has no drag layer or node.
void MobileTaskItemRow::armDrag()
{
    if (!_pressed || _moved || !_dragLayer || !_node)
        return;
    _dragArmed = true;
    // Node and colours are copied for the card builder, so the card still shows the pressed item
    // if this row is given another node before or during the drag.
    const TaskTreeNodePtr node = _node;
    const bool detail = _kind == Kind::detail;
    const TaskDetailPalette &t = TaskDetailTokens::current();
    const SchemeColours s = schemeColours();
    const QColor tint = detail ? t.primarySoft : alpha(s.primary, 0.4);
    const QColor ink = detail ? t.text : s.onSurface;
    const QColor icon = detail ? t.primary : s.primary;
    _dragLayer->press(
        node,
        [node, tint, ink, icon](QWidget *window) -> QWidget * {
            return new MobileTaskItemDragFeedback(node, tint, ink, icon, window);
        },
        _pressGlobal);
}

void MobileTaskItemRow::mousePressEvent(QMouseEvent *event)
{
    if (!_node || event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    _pressed = true;
    _moved = false;
    _dragArmed = false;
    _pressGlobal = event->globalPosition().toPoint();
    // Without a layer the timer never starts, so a long hold on a plain row still ends as a tap.
    if (_dragLayer)
        _longPress.start();
}

void MobileTaskItemRow::mouseMoveEvent(QMouseEvent *event)
{
    if (!_pressed)
        return QWidget::mouseMoveEvent(event);
    const QPoint global = event->globalPosition().toPoint();
    // Once armed, the pointer belongs to the drag layer and no move reaches the base class.
    if (_dragArmed) {
        _dragLayer->move(global);
        return;
    }
    // Moving before the long press is a scroll, not a drag or a tap.
    if ((global - _pressGlobal).manhattanLength() >= QApplication::startDragDistance()) {
        // Stays set until the next press, so a finger that wanders off and comes back does not
        // count as a tap.
        _moved = true;
        _longPress.stop();
    }
    QWidget::mouseMoveEvent(event);
}

void MobileTaskItemRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (!_pressed || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    _pressed = false;
    _longPress.stop();
    const QPointer<MobileTaskItemRow> self(this);
    if (_dragArmed) {
        // Cleared before the release, because the drop can rebuild the list and take this row with
        // it; nothing of the row is used after that call.
        _dragArmed = false;
        if (_dragLayer)
            _dragLayer->release(event->globalPosition().toPoint());
        return;
    }
    // Letting go outside the row cancels the tap.
    if (self && !_moved && rect().contains(event->position().toPoint()))
        tap();
}

void MobileTaskItemRow::keyPressEvent(QKeyEvent *event)
{
    if (!_node)
        return QWidget::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: tap(); return;
    case Qt::Key_Right:
    case Qt::Key_Left:
        // Right acts only on a collapsed node and Left only on an expanded one: for Right on an
        // expanded node the test is true != true, so nothing is clicked.
        if (_node->hasChildren() && _node->isExpanded != (event->key() == Qt::Key_Right))
            _expand->click();
        // The arrow keys are consumed even when nothing changes, so they don't go on to the base
        // class.
        return;
    case Qt::Key_Menu:
        if (_kind != Kind::plain)
            showMenu();
        return;
    default: break;
    }
    QWidget::keyPressEvent(event);
}

// The last two flags are enabled and danger. Moving up or down is asked of the tree by _index, so
// the index must be current when the menu opens; without a tree both are disabled.
QList<MobileTaskItemMenuEntry> MobileTaskItemRow::menuEntries() const
{
    TaskNodeListController *t = tree();
    const bool up = t && t->canMoveUp(_index);
    const bool down = t && t->canMoveDown(_index);
    return {{text::kAddValue, text::kMenuAddChild, QStringLiteral("add"), true, false},
            {text::kRenameValue, text::kMenuRename, QStringLiteral("drive_file_rename_outline"), true, false},
            {text::kMoveUpValue, text::kMenuMoveUp, QStringLiteral("arrow_upward"), up, false},
            {text::kMoveDownValue, text::kMenuMoveDown, QStringLiteral("arrow_downward"), down, false},
            {text::kDeleteValue, text::kMenuDelete, QStringLiteral("delete_outline"), true, true}};
}

// Filled by position in the order of MobileTaskItemMenuTints. All fields are colours, so a changed
// order would still compile and just swap them.
MobileTaskItemMenuTints MobileTaskItemRow::menuTints() const
{
    if (_kind == Kind::detail) {
        const TaskDetailPalette &t = TaskDetailTokens::current();
        return {t.primarySoft, t.primary, t.text, t.surfaceSoft, t.faint, t.dangerSoft, t.danger};
    }
    const SchemeColours s = schemeColours();
    return {alpha(s.primary, 0.1),          s.primary,           s.onSurface, alpha(s.surfaceVariant, 0.5),
            alpha(s.onSurfaceVariant, 0.5), alpha(s.error, 0.1), s.error};
}

ui_kit::PopupWindowWidget *MobileTaskItemRow::showMenu()
{
    if (!_node || _kind == Kind::plain)
        return nullptr;
    QPointer<MobileTaskItemRow> self(this);
    QPointer<QWidget> list(parentWidget());
    // The item is remembered by uuid and not by node pointer, since a rebuilt tree holds new node
    // objects for the same items.
    const QString uuid = _node->uuid();
    // A detail row hangs the menu on itself, a timer row on its menu button.
    QWidget *anchor = _kind == Kind::detail ? static_cast<QWidget *>(this) : _trailing;
    return showMobileTaskItemMenu(anchor, menuEntries(), menuTints(), [self, list, uuid](const QString &value) {
        // The tree may be built again while the menu is open: this row may show the item
        // anew, another row may, or another item may be here now. The choice is for the
        // row that shows this item then.
        MobileTaskItemRow *row = self && self->_node && self->_node->uuid() == uuid ? self.data() : nullptr;
        // Searches the sibling rows under the same parent. Hidden rows are passed over even if
        // they still hold the item's node.
        if (!row && list)
            for (MobileTaskItemRow *each : list->findChildren<MobileTaskItemRow *>(Qt::FindDirectChildrenOnly))
                if (each->_node && each->_node->uuid() == uuid && !each->isHidden())
                    row = each;
        // If no row shows the item any more, the choice is dropped.
        if (row)
            content::startDetached(row->runAction(value), QStringLiteral("[MobileTaskItemRow] menu"));
    });
}

// Takes the value as its own copy, because the coroutine goes on after the menu callback has
// returned.
QCoro::Task<void> MobileTaskItemRow::runAction(QString value)
{
    // Node and tree are read before the first wait; the row may be bound to another node while a
    // dialog is open, and the action must stay with the chosen item.
    const TaskTreeNodePtr node = _node;
    TaskNodeListController *t = tree();
    if (!node || !t)
        co_return;
    QPointer<MobileTaskItemRow> self(this);
    QPointer<TaskNodeListController> guard(t);
    if (value == text::kAddValue) {
        co_await addChild(node);
    } else if (value == text::kRenameValue) {
        co_await renameNode(node);
    } else if (value == text::kMoveUpValue || value == text::kMoveDownValue) {
        const int index = _index;
        if (value == text::kMoveUpValue)
            co_await t->moveUp(index);
        else
            co_await t->moveDown(index);
        // Moves refresh the page here, while adding, renaming and deleting do so in their own
        // methods.
        if (self && guard && self->_host)
            self->_host->refreshPage();
    } else if (value == text::kDeleteValue) {
        co_await deleteWithConfirm(node);
    }
}

QCoro::Task<void> MobileTaskItemRow::toggleCompleted()
{
    const TaskTreeNodePtr node = _node;
    TaskNodeListController *t = tree();
    if (!node || !t || !node->checkboxEnabled())
        co_return;
    QPointer<MobileTaskItemRow> self(this);
    QPointer<TaskNodeListController> guard(t);
    // setCurrentTaskNodeCompleted takes only the new state and no node, so this node has to be the
    // selected one first.
    t->setSelectedNode(node);
    co_await t->setCurrentTaskNodeCompleted(!node->checkboxValue());
    if (self && guard && self->_host)
        self->_host->updatePageView();
}

// Asks for the new item, in a sheet with more than a name for detail rows and in a plain text
// dialog otherwise, then creates it under the node. A cancelled dialog leaves the draft empty and
// nothing is created.
QCoro::Task<void> MobileTaskItemRow::addChild(TaskTreeNodePtr node)
{
    QPointer<MobileTaskItemRow> self(this);
    std::optional<TaskItemDraft> draft;
    if (_kind == Kind::detail) {
        draft = co_await TaskItemCreateSheet::show(this, node);
    } else {
        const auto name = co_await MobileDialog::showTextInput(this, text::kNameHint, text::kAddTitle, nameValidator());
        if (name)
            draft = TaskItemDraft{*name, QString()};
    }
    // The row may be gone after the dialog, so self is tested before any member is used; tree() is
    // looked up afresh below for the same reason.
    if (!self || !draft || draft->title.trimmed().isEmpty())
        co_return;
    TaskNodeListController *t = tree();
    if (!t)
        co_return;
    co_await createTaskItem(t, node, *draft);
    if (self && self->_host)
        self->_host->refreshPage();
}

QCoro::Task<void> MobileTaskItemRow::renameNode(TaskTreeNodePtr node)
{
    QPointer<MobileTaskItemRow> self(this);
    // The sheet opens on the item as stored now; one deleted meanwhile opens none.
    QPointer<TaskNodeListController> reader(tree());
    const auto stored = reader ? co_await reader->storedItem(node->uuid()) : std::nullopt;
    if (!self || !stored)
        co_return;
    // Starts from the stored name, not the one painted in the row, which may be out of date by
    // now.
    const auto name = co_await MobileDialog::showTextInput(this, text::kNameHint, text::kRenameTitle, nameValidator(),
                                                           stored->name.value_or(QString()));
    if (!self || !name || name->trimmed().isEmpty())
        co_return;
    TaskNodeListController *t = tree();
    if (!t)
        co_return;
    // The validator only refuses blank names, so spaces around a good one are cut off here.
    co_await t->rename(node, name->trimmed());
    if (self && self->_host)
        self->_host->refreshPage();
}

QCoro::Task<void> MobileTaskItemRow::deleteWithConfirm(TaskTreeNodePtr node)
{
    QPointer<MobileTaskItemRow> self(this);
    const auto answer = co_await MobileDialog::showDeleteConfirm(this, text::kDeleteMessage);
    // Deletes only on a clear yes; any other answer leaves the item alone.
    if (!self || answer != true)
        co_return;
    TaskNodeListController *t = tree();
    if (!t)
        co_return;
    co_await t->deleteNode(node);
    if (self && self->_host)
        self->_host->refreshPage();
}

// Keeps the answer, so dragMoveAt shows no drop zone on a row that refuses the node. Plain rows
// refuse all drops.
bool MobileTaskItemRow::dragWillAccept(const TaskTreeNodePtr &dragged)
{
    _willAccept = _kind != Kind::plain && TaskTreeNode::canDrag(_node, dragged);
    return _willAccept;
}

// Ignores the position it is given and uses the tree's dragPointer, compared with this row's
// rectangle in global coordinates.
void MobileTaskItemRow::dragMoveAt(const QPointF &)
{
    TaskNodeListController *t = tree();
    if (!_willAccept || !t)
        return;
    const QRectF global(QPointF(mapToGlobal(QPoint(0, 0))), QSizeF(size()));
    const DragPosition position = dragZonePositionAt(global, QPointF(t->dragPointer), kInsideZone);
    // Refreshes only when the zone changes, not on each move of the pointer.
    if (position != _position) {
        _position = position;
        refreshChildren();
        update();
    }
}

void MobileTaskItemRow::dragLeave()
{
    _position = DragPosition::none;
    _willAccept = false;
    refreshChildren();
    update();
}

void MobileTaskItemRow::dragAccept(const TaskTreeNodePtr &dragged)
{
    // The zone and target are copied before the reset below, which would otherwise turn the drop
    // into one with no position. The overlay is cleared first, so it does not linger while the
    // move runs.
    const DragPosition position = _position;
    const TaskTreeNodePtr target = _node;
    _position = DragPosition::none;
    _willAccept = false;
    refreshChildren();
    update();
    TaskNodeListController *t = tree();
    if (!t)
        return;
    QPointer<MobileTaskItemRow> self(this);
    QPointer<TaskNodeListController> guard(t);
    MobileTaskItemRowHost *host = _host;
    // The coroutine gets its data as parameters and not as captures: the lambda object is
    // destroyed at the end of this statement, while parameters are kept in the coroutine's own
    // frame across the wait.
    content::startDetached(
        [](QPointer<MobileTaskItemRow> self, QPointer<TaskNodeListController> guard, MobileTaskItemRowHost *host,
           TaskTreeNodePtr target, TaskTreeNodePtr dragged, DragPosition position) -> QCoro::Task<void> {
            co_await guard->moveTaskNodeByDrag(target, dragged, position);
            // The drop often rebuilds the list, taking this row with it; the page stays.
            if (guard && host && self)
                host->refreshPage();
        }(self, guard, host, target, dragged, position),
        QStringLiteral("[MobileTaskItemRow] drop"));
}

} // namespace tavrio

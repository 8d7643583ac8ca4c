/*
 * Paints one link as a pressable row and passes its presses to the three callbacks it was given. A
 * click on the row runs open; the nested button shows a menu whose entries run edit or remove. The
 * row draws from its own copy of the link, so a changed link needs a new row. resizeEvent and
 * paintEvent share the same constants, which keeps the texts clear of the button.
 */
#include "app/view/desktop/task/detail/links/task_node_link_row.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/doc/doc_tree_styles.h"
#include "app/view/desktop/task/detail/links/task_node_link_texts.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_kit_style.h"
#include "ui_kit/popup/drop_menu_widget.h"
#include "ui_kit/popup/popup_window_widget.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace tavrio {

namespace linkText = task_node_link_text;

namespace {

constexpr int kInset = 12;
constexpr int kIcon = 20;
constexpr int kGap = 12;
constexpr int kMoreSide = 28;

} // namespace

// The base class is initialised before the members, so it reads the title before link is moved
// into _link. The body must use _link, as link is moved from by then.
TaskNodeLinkRow::TaskNodeLinkRow(cloud_client::ZoltTaskNodeLink link, Actions actions, QWidget *parent)
    : DesktopPressable(link.title.value_or(QString()), parent), _link(std::move(link)), _actions(std::move(actions))
{
    const auto &tokens = DesktopLayoutTokens::current();
    setFixedHeight(kHeight);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(_link.title.value_or(QString()));
    setAccessibleDescription(_link.link.value_or(QString()));
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (_actions.open)
            _actions.open();
    });
    _more = new DesktopIconButton(QStringLiteral("more_vert"), 18,
                                  doc_tree_style::roundIconButton(tokens, kMoreSide, tokens.neutralMutedColor()),
                                  linkText::kMore, this);
    // The size is fixed because resizeEvent computes the button's place from kMoreSide.
    _more->setFixedSize(kMoreSide, kMoreSide);
    connect(_more, &QAbstractButton::clicked, this, [this] {
        if (_menu.clickOpens())
            showMenu();
    });
}

TaskNodeLinkRow::~TaskNodeLinkRow() = default;

// An unknown value or an unset callback does nothing. This path uses the row's own _actions, while
// the entries built in showMenu carry copies.
void TaskNodeLinkRow::choose(const QString &value)
{
    if (value == QLatin1String("edit") && _actions.edit)
        _actions.edit();
    else if (value == QLatin1String("delete") && _actions.remove)
        _actions.remove();
}

void TaskNodeLinkRow::showMenu()
{
    // The list may build its rows anew while the menu is open; the actions outlive this row.
    auto pick = [actions = _actions](const QString &value) {
        // pick runs while the menu is built and returns the callback for one entry; the value is
        // compared only once that entry is chosen.
        return [actions, value] {
            if (value == QLatin1String("edit") && actions.edit)
                actions.edit();
            else if (value == QLatin1String("delete") && actions.remove)
                actions.remove();
        };
    };
    std::vector<ui_kit::DropMenu> entries;
    entries.push_back(doc_tree_style::menuEntry(linkText::kEdit, QStringLiteral("edit"), pick("edit")));
    entries.push_back(doc_tree_style::menuEntry(linkText::kDelete, QStringLiteral("delete"), pick("delete")));
    ui_kit::DropMenuOptions options;
    options.width = 120;
    options.itemHeight = 36;
    options.alignment = ui_kit::Alignment::bottomLeft();
    // Counted from the button's left edge, a shift of -120 + 28 = -92 puts the right edge of the
    // 120 wide menu in line with the button's right edge.
    options.offset = QPointF(-120 + kMoreSide, 4);
    _menu.track(ui_kit::showDropMenu(_more, std::move(entries), options));
}

void TaskNodeLinkRow::resizeEvent(QResizeEvent *event)
{
    DesktopPressable::resizeEvent(event);
    // No layout holds the button, so it is placed again at each resize. With a height of 56 it
    // sits at y = (56 - 28) / 2 = 14.
    _more->move(width() - kInset - kMoreSide, (height() - kMoreSide) / 2);
}

void TaskNodeLinkRow::paintEvent(QPaintEvent *)
{
    const auto &tokens = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ControlState state = controlState();
    if (state.hovered || state.pressed || hasKeyboardFocus()) {
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), DesktopLayoutTokens::Radius::md,
                           DesktopLayoutTokens::Radius::md);
        // Pressed wins over hovered; keyboard focus alone gets the hover colour.
        p.fillPath(box, state.pressed ? tokens.neutralSurfacePressedColor() : tokens.neutralSurfaceHoverColor());
    }
    desktop_kit::drawGlyph(p, QRectF(kInset, (height() - kIcon) / 2.0, kIcon, kIcon), QStringLiteral("link"), kIcon,
                           tokens.primaryColor());
    const int left = kInset + kIcon + kGap;
    // For a row 300 wide the text starts at 12 + 20 + 12 = 44 and is 300 - 44 - 12 - 28 - 12 = 204
    // wide. It ends at 248, 12 before the button at 260.
    const int textWidth = width() - left - kGap - kMoreSide - kInset;
    const QFont titleFont = tokens.font(14, QFont::Medium);
    const QFont linkFont = tokens.font(12, QFont::Normal);
    const QFontMetrics tm(titleFont), lm(linkFont);
    // Both lines and the 2 pixels between them are centred as one block: with line heights of 20
    // and 16, top is (56 - 38) / 2 = 9 and the address starts at 31.
    const int top = (height() - tm.height() - 2 - lm.height()) / 2;
    p.setFont(titleFont);
    p.setPen(tokens.neutralTextColor());
    p.drawText(QRect(left, top, textWidth, tm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               tm.elidedText(_link.title.value_or(QString()), Qt::ElideRight, textWidth));
    p.setFont(linkFont);
    p.setPen(tokens.neutralMutedColor());
    // The address is cut in the middle, so its start and its end both stay readable.
    p.drawText(QRect(left, top + tm.height() + 2, textWidth, lm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               lm.elidedText(_link.link.value_or(QString()), Qt::ElideMiddle, textWidth));
}

} // namespace tavrio

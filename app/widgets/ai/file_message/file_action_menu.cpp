/*
 * Builds a popup of actions for one file type and hands the picked action back to an awaiting
 * caller. show() places a panel on a popup stack, opens it and waits for the popup to close. The
 * panel creates one row per available action and turns a row's click into its chosen signal. The
 * handler of that signal stores the action first and closes the popup second, so the resumed
 * coroutine finds the result filled in; a dismissal leaves it empty.
 */
#include "app/widgets/ai/file_message/file_action_menu.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/ai/function_result_renderers/material_glyph.h"
#include "base/next_signal.h"
#include "ui_kit/popup/popup_overlay.h"
#include "ui_kit/popup/popup_stack.h"
#include "ui_kit/popup/popup_window.h"
#include "ui_kit/popup/popup_window_widget.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace tavrio {

FileActionMenuItem::FileActionMenuItem(FileAction action, QWidget *parent) : QAbstractButton(parent), _action(action)
{
    const FileActionConfig &config = fileActionConfig(action);
    setText(config.label);
    setAccessibleName(config.label);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(kHeight);
}

// The sum mirrors paintEvent: 12 left inset, 18 glyph, 10 gap, the label, then 16 on the right, so
// a label 60 pixels wide gives 116. Both places must use the 13 pixel font, or the label is
// measured at another size than it is drawn.
QSize FileActionMenuItem::sizeHint() const
{
    QFont f = font();
    f.setPixelSize(13);
    return {12 + 18 + 10 + QFontMetrics(f).horizontalAdvance(text()) + 16, kHeight};
}

void FileActionMenuItem::paintEvent(QPaintEvent *)
{
    const auto &tokens = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Keyboard focus gets the same highlight as the pointer, so the arrow keys show which row
    // Return will pick.
    if (_hovered || hasFocus()) {
        p.setPen(Qt::NoPen);
        p.setBrush(tokens.neutralSurfaceHoverColor());
        p.drawRoundedRect(QRectF(rect()).adjusted(4, 1, -4, -1), 6, 6);
    }
    p.setFont(materialIconFont(18));
    p.setPen(tokens.neutralMutedColor());
    p.drawText(QRect(12, 0, 18, height()), Qt::AlignCenter, materialGlyph(fileActionConfig(_action).glyph));
    QFont f = font();
    f.setPixelSize(13);
    p.setFont(f);
    p.setPen(tokens.neutralTextColor());
    p.drawText(QRect(40, 0, width() - 48, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

void FileActionMenuItem::enterEvent(QEnterEvent *)
{
    _hovered = true;
    update();
}

void FileActionMenuItem::leaveEvent(QEvent *)
{
    _hovered = false;
    update();
}

void FileActionMenuItem::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    // Down and Up move along the tab order, which follows the order in which the panel created its
    // rows.
    if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) {
        focusNextPrevChild(event->key() == Qt::Key_Down);
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

namespace {

class Divider final : public QWidget
{
public:
    explicit Divider(QWidget *parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), DesktopLayoutTokens::current().line()); }
};

} // namespace

FileActionMenuPanel::FileActionMenuPanel(const QString &fileType, QWidget *parent) : QWidget(parent)
{
    setAccessibleName(QStringLiteral("文件操作"));
    const int padding = DesktopLayoutTokens::current().popupMenuPanelStyle(kMinWidth).padding;
    auto *column = new QVBoxLayout(this);
    // Leaves a band of kShadow pixels free on each side, which paintEvent needs for the shadow.
    column->setContentsMargins(kShadow, kShadow + padding, kShadow, kShadow + padding);
    column->setSpacing(0);
    std::optional<int> group;
    for (FileAction action : availableFileActions(fileType)) {
        const int g = fileActionConfig(action).group;
        // A divider is added only where the group changes, and the empty optional keeps one from
        // leading the list. Groups 1, 1, 2 give one divider, before the third row. Actions of one
        // group must arrive next to each other, or the group is split.
        if (group && *group != g) {
            column->addWidget(new Divider(this));
            ++_dividers;
        }
        group = g;
        auto *item = new FileActionMenuItem(action, this);
        connect(item, &QAbstractButton::clicked, this, [this, action] { Q_EMIT chosen(action); });
        column->addWidget(item);
        _items << item;
    }
    setMinimumWidth(kMinWidth + 2 * kShadow);
    // show() reads the panel's width and height to position it, so the size is set here, once the
    // rows are in the layout.
    resize(std::max(kMinWidth + 2 * kShadow, sizeHint().width()), sizeHint().height());
}

void FileActionMenuPanel::paintEvent(QPaintEvent *)
{
    const auto &tokens = DesktopLayoutTokens::current();
    const auto style = tokens.popupMenuPanelStyle(kMinWidth);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(kShadow, kShadow, -kShadow, -kShadow);
    // Elevation 8: a soft shadow in the band around the surface.
    p.setPen(Qt::NoPen);
    // Paints from the widest shape to the narrowest while the factor on the token's alpha climbs
    // from 0.12 * 1/8 at i = 8 to 0.12 * 8/8 at i = 1. The shapes overlap, so the shade deepens
    // toward the box, and the + 2 shifts it downward.
    for (int i = kShadow; i > 0; --i) {
        QColor shade = tokens.popupShadowColor();
        shade.setAlphaF(shade.alphaF() * 0.12f * float(kShadow - i + 1) / kShadow);
        p.setBrush(shade);
        p.drawRoundedRect(box.adjusted(-i, -i + 2, i, i + 2), style.radius + i, style.radius + i);
    }
    p.setBrush(tokens.neutralBackgroundColor());
    p.setPen(QPen(style.outline, 1));
    p.drawRoundedRect(box, style.radius, style.radius);
}

QCoro::Task<std::optional<FileAction>> FileActionMenu::show(QWidget *context, QString fileType)
{
    // The click handler holds its own reference to this slot, so its write does not depend on the
    // lifetime of the coroutine frame.
    auto result = std::make_shared<std::optional<FileAction>>();
    ui_kit::PopupOverlay *overlay = ui_kit::PopupOverlay::root(context);
    auto *panel = new FileActionMenuPanel(fileType);
    auto *stack = new ui_kit::PopupStack;
    stack->resize(overlay->size());
    ui_kit::PopupPosition position;
    position.left = 0;
    position.top = 0;
    position.width = panel->width();
    position.height = panel->height();
    stack->setPosition(panel, position);
    QPointer<ui_kit::PopupWindowWidget> popup = ui_kit::showPopupWindow(context, stack);
    QObject::connect(panel, &FileActionMenuPanel::chosen, popup, [result, popup](FileAction action) {
        *result = action;
        if (popup)
            popup->close();
    });
    if (!panel->items().isEmpty())
        panel->items().front()->setFocus();
    // A popup that is gone or already closed has no closed signal left to wake this coroutine, so
    // the wait is skipped and the result returned as it stands.
    if (popup && !popup->isClosed())
        co_await base::nextSignal(popup.data(), &ui_kit::PopupWindowWidget::closed);
    co_return *result;
}

} // namespace tavrio

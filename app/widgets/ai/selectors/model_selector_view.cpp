/*
 * Draws the model chip and opens its menu, holding no configuration itself: text, colours and menu
 * rows are read from the controller each time. The controller's updateView leads to refresh, which
 * sets the spinner, names and size and asks for a repaint. A click or key goes through activate to
 * the settings when the list is empty, else to the menu, whose taps call back into the controller.
 * sizeHint and paintEvent share one set of spacings and have to be changed together.
 */
#include "app/widgets/ai/selectors/model_selector_view.h"

#include "app/theme/app_theme.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/ai/function_result_renderers/material_glyph.h"
#include "app/widgets/ai/selectors/model_selector_controller.h"
#include "app/widgets/ai/selectors/selector_texts.h"
#include "app/widgets/ai/tool_calls_panel/tool_call_badge.h"
#include "ui_kit/popup/drop_menu.h"
#include "ui_kit/popup/drop_menu_widget.h"
#include "ui_kit/popup/popup_window.h"
#include "ui_kit/popup/popup_window_widget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

namespace {

// One entry of the menu: a check or empty circle, the name over
// "provider - model".
class ModelMenuRow final : public QWidget
{
public:
    ModelMenuRow(AIConfigInfo entry, bool selected) : _entry(std::move(entry)), _selected(selected)
    {
        setMinimumHeight(40);
        setAccessibleName(_entry.name);
        // The mouse passes through the row to the menu's item beneath it, so the tap is handled
        // there and not swallowed by this widget.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QSize sizeHint() const override { return {200, 40}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const auto &tokens = DesktopLayoutTokens::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (_selected) {
            QColor back = toQColor(AppTheme::current().scheme.primaryContainer);
            back.setAlphaF(0.5f);
            QPainterPath path;
            path.addRoundedRect(QRectF(rect()).adjusted(2, 1, -2, -1), 6, 6);
            p.fillPath(path, back);
        }
        p.setFont(materialIconFont(18));
        p.setPen(_selected ? tokens.primaryColor() : tokens.neutralFaintColor());
        p.drawText(
            QRect(10, 0, 18, height()), Qt::AlignCenter,
            materialGlyph(_selected ? QStringLiteral("check_circle") : QStringLiteral("radio_button_unchecked")));
        // 10 px margin, 18 px icon and 8 px gap. A row 200 px wide leaves 200 - 36 - 8 = 156 px
        // for both texts, which are elided to that.
        const int x = 36;
        const int w = width() - x - 8;
        const QFont nameFont = tokens.font(13, _selected ? QFont::Medium : QFont::Normal);
        p.setFont(nameFont);
        p.setPen(tokens.neutralTextColor());
        // The two lines meet near the middle: in a 40 px row the name sits at the bottom of a box
        // from 3 to 23, the second line at the top of one from 21 to 38.
        p.drawText(QRect(x, 3, w, height() / 2), Qt::AlignLeft | Qt::AlignBottom,
                   QFontMetrics(nameFont).elidedText(_entry.name, Qt::ElideRight, w));
        const QFont small = tokens.font(11);
        p.setFont(small);
        p.setPen(tokens.neutralMutedColor());
        const QString second = selector_texts::providerLabel(_entry.type) + QStringLiteral(" - ")
                               + _entry.model.value_or(selector_texts::noModel);
        p.drawText(QRect(x, height() / 2 + 1, w, height() / 2 - 3), Qt::AlignLeft | Qt::AlignTop,
                   QFontMetrics(small).elidedText(second, Qt::ElideRight, w));
    }

private:
    AIConfigInfo _entry;
    bool _selected;
};

// "添加新配置" in the primary colour.
class AddConfigRow final : public QWidget
{
public:
    AddConfigRow()
    {
        setAccessibleName(selector_texts::addConfig);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QSize sizeHint() const override { return {200, 36}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const auto &tokens = DesktopLayoutTokens::current();
        QPainter p(this);
        p.setPen(tokens.primaryColor());
        p.setFont(materialIconFont(18));
        p.drawText(QRect(10, 0, 18, height()), Qt::AlignCenter, materialGlyph(QStringLiteral("add_circle")));
        p.setFont(tokens.font(13, QFont::Medium));
        p.drawText(QRect(36, 0, width() - 40, height()), Qt::AlignLeft | Qt::AlignVCenter, selector_texts::addConfig);
    }
};

// Used for the loading and the loaded size alike, so the chip changes only its width when a load
// ends.
int controlHeight(bool simplified)
{
    return simplified ? 26 : 32;
}

} // namespace

ModelSelectorView::ModelSelectorView(ModelSelectorController *controller, QWidget *parent)
    : QWidget(parent), _controller(controller)
{
    setObjectName(QStringLiteral("modelSelectorView"));
    setCursor(Qt::PointingHandCursor);
    // A click leaves the keyboard in the message being written; Tab still reaches the chip.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    // Has to exist before the controller is started below, as refresh uses it without a check.
    _spinner = new ToolCallSpinner(16, DesktopLayoutTokens::current().primaryColor(), this);
    if (_controller) {
        // Connected before initialize, which runs up to its first wait inside the call and may
        // emit updateView from there.
        connect(_controller, &ModelSelectorController::updateView, this, [this] { refresh(); });
        // The first view starts the controller; later ones find it running.
        _controller->initialize();
    }
    // Needed even after initialize: with no controller, or one that another view has already
    // started, no signal may have come yet.
    refresh();
}

QString ModelSelectorView::shownText() const
{
    if (!_controller || _controller->isLoading())
        return {};
    const auto current = _controller->selectedConfig();
    return current ? current->name : selector_texts::notConfigured;
}

QSize ModelSelectorView::sizeHint() const
{
    const bool simplified = _controller && _controller->simplified;
    const int icon = simplified ? 14 : 16;
    if (!_controller || _controller->isLoading())
        return {48, controlHeight(simplified)};
    const QFont font = DesktopLayoutTokens::current().font(12, QFont::DemiBold);
    const int text = std::min(160, QFontMetrics(font).horizontalAdvance(shownText()) + 2);
    // Margin, icon, gap, text, gap, arrow, margin. With 16 px icons that is 58 plus the text, so
    // at most 58 + 160 = 218 px; longer names are elided when painted. The width is measured in
    // DemiBold whatever weight paintEvent picks.
    return {8 + icon + 6 + text + 4 + icon + 8, controlHeight(simplified)};
}

void ModelSelectorView::refresh()
{
    // A missing controller counts as loading: the spinner shows and the names are empty.
    const bool loading = !_controller || _controller->isLoading();
    _spinner->setVisible(loading);
    // Centred in the size hint, not the present size, because the resize comes later. In the 48 x
    // 32 loading chip a 16 px spinner lands at 16, 8.
    _spinner->move((sizeHint().width() - _spinner->width()) / 2, (sizeHint().height() - _spinner->height()) / 2);
    setAccessibleName(loading ? QString() : shownText());
    setToolTip(loading ? QString() : shownText());
    updateGeometry();
    // updateGeometry only informs a layout; the resize covers a chip placed without one.
    resize(sizeHint());
    update();
}

void ModelSelectorView::paintEvent(QPaintEvent *)
{
    if (!_controller)
        return;
    const auto &tokens = DesktopLayoutTokens::current();
    const bool simplified = _controller->simplified;
    const int icon = simplified ? 14 : 16;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards, so the 1 px border lies fully inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, 8, 8);
    // Only the background is drawn while loading; the spinner is a child widget and paints itself
    // on top.
    if (_controller->isLoading()) {
        p.fillPath(path, tokens.neutralSurfaceSoftColor());
        return;
    }
    const bool empty = _controller->configs().isEmpty();
    QColor iconColour = simplified ? tokens.neutralFaintColor() : tokens.primaryColor();
    QColor textColour = tokens.neutralTextColor();
    // Three looks: an empty list in error colours, a filled and bordered box when there are
    // entries, and no box at all in the simplified style, which keeps its neutral colours even
    // when empty.
    if (empty && !simplified) {
        const QColor error = tokens.errorColor();
        QColor border = error;
        border.setAlphaF(0.3f);
        p.fillPath(path, tokens.neutralSurfaceSoftColor());
        p.setPen(QPen(border, 1));
        p.drawPath(path);
        iconColour = error;
        textColour = error;
    } else if (!simplified) {
        p.fillPath(path, tokens.neutralSurfaceRaisedColor());
        p.setPen(QPen(tokens.neutralLineColor(), 1));
        p.drawPath(path);
    }
    if (_hover || hasFocus())
        p.fillPath(path, tokens.neutralSurfaceHoverColor());
    int x = 8;
    p.setFont(materialIconFont(icon));
    p.setPen(iconColour);
    // selectedConfig has a value whenever the list has entries, so testing `empty` first is what
    // permits reading the type here.
    const QString glyph = empty ? QStringLiteral("settings")
                                : selector_texts::providerIcon(_controller->selectedConfig()->type);
    p.drawText(QRect(x, 0, icon, height()), Qt::AlignCenter, materialGlyph(glyph));
    x += icon + 6;
    const QFont font = tokens.font(12, empty ? QFont::Normal : (simplified ? QFont::DemiBold : QFont::Medium));
    p.setFont(font);
    p.setPen(textColour);
    // The reverse of sizeHint: at 218 px with 16 px icons, x is 30 and 218 - 30 - 4 - 16 - 8 gives
    // back the 160 px of text.
    const int textWidth = width() - x - 4 - icon - 8;
    p.drawText(QRect(x, 0, textWidth, height()), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(font).elidedText(shownText(), Qt::ElideRight, textWidth));
    p.setFont(materialIconFont(icon));
    p.setPen(empty ? textColour : tokens.neutralMutedColor());
    p.drawText(QRect(width() - 8 - icon, 0, icon, height()), Qt::AlignCenter,
               materialGlyph(empty ? QStringLiteral("chevron_right") : QStringLiteral("arrow_drop_down")));
}

void ModelSelectorView::activate()
{
    // While a load runs, clicks and keys do nothing, since the list may be about to be replaced.
    if (!_controller || _controller->isLoading())
        return;
    if (_controller->configs().isEmpty()) {
        _controller->openSettings(this);
        return;
    }
    showMenu();
}

// Builds the menu from a copy of the list as it is now. The callbacks hold their entry by value
// and the controller by QPointer, because a reload can replace the list, or the controller can go,
// while the menu is open.
void ModelSelectorView::showMenu()
{
    if (!_controller)
        return;
    QPointer<ModelSelectorController> controller(_controller);
    std::vector<ui_kit::DropMenu> entries;
    for (const auto &entry : _controller->configs()) {
        ui_kit::DropMenu item;
        item.text = entry.name;
        // Compared by uuid, so two entries with the same name are not both checked.
        const bool selected = _controller->selectedUuid() && *_controller->selectedUuid() == entry.uuid;
        item.child = [entry, selected] { return new ModelMenuRow(entry, selected); };
        item.onTap = [controller, entry](QWidget *context) {
            ui_kit::hideDropMenu(context);
            if (controller)
                controller->onConfigSelected(entry);
        };
        entries.push_back(std::move(item));
    }
    ui_kit::DropMenu add;
    add.text = selector_texts::addConfig;
    add.child = [] { return new AddConfigRow; };
    QPointer<ModelSelectorView> self(this);
    // The view is the parent context for the settings; the QPointer passes null if it went away
    // while the menu was open.
    add.onTap = [controller, self](QWidget *context) {
        ui_kit::hideDropMenu(context);
        if (controller)
            controller->openSettings(self);
    };
    entries.push_back(std::move(add));
    ui_kit::DropMenuOptions options;
    // The menu is at least 220 px wide: a 150 px chip gives 180 and then 220, while one stretched
    // to 300 gives 300.
    options.width = std::max(180, width());
    options.width = std::max(options.width, 220.0);
    options.itemHeight = 44;
    options.alignment = ui_kit::Alignment::bottomLeft();
    _menu = ui_kit::showDropMenu(this, std::move(entries), options);
}

// Acts on release and only inside the chip, so dragging off it before letting go cancels the
// click.
void ModelSelectorView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        activate();
}

void ModelSelectorView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        activate();
        return;
    }
    // Other keys go to the base class, which leaves them for the parent widget.
    QWidget::keyPressEvent(event);
}

void ModelSelectorView::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    _hover = true;
    update();
}

void ModelSelectorView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    _hover = false;
    update();
}

} // namespace tavrio

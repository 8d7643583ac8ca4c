/*
 * Draws a chip for the controller's selected project and opens the picker on a left click, Return,
 * Enter or Space. The view keeps no project state of its own: it reads the controller on every
 * refresh and paint, and the controller's updateView signal triggers refresh(). sizeHint() and
 * paintEvent() lay the chip out with the same offsets, so a change to one must be made in the
 * other.
 */
#include "app/widgets/ai/selectors/project_selector_view.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/ai/function_result_renderers/material_glyph.h"
#include "app/widgets/ai/selectors/project_picker_dialog.h"
#include "app/widgets/ai/selectors/project_selector_controller.h"
#include "app/widgets/ai/selectors/selector_texts.h"
#include "app/widgets/ai/tool_calls_panel/tool_call_badge.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

ProjectSelectorView::ProjectSelectorView(ProjectSelectorController *controller, QWidget *parent)
    : QWidget(parent), _controller(controller)
{
    setObjectName(QStringLiteral("projectSelectorView"));
    setCursor(Qt::PointingHandCursor);
    // A click leaves the keyboard in the message being written; Tab still reaches the chip.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Must exist before the controller is started below, because refresh() uses the spinner
    // without a null check.
    _spinner = new ToolCallSpinner(16, DesktopLayoutTokens::current().primaryColor(), this);
    if (_controller) {
        connect(_controller, &ProjectSelectorController::updateView, this, [this] { refresh(); });
        // Connected first, so that an updateView sent while the loads start already reaches
        // refresh().
        _controller->didChangeDependencies();
    }
    refresh();
}

QString ProjectSelectorView::shownText() const
{
    // _controller is a QPointer and turns null when the controller is destroyed; a missing
    // controller is treated like one that is loading.
    if (!_controller || _controller->isLoading())
        return {};
    const auto project = _controller->selectedProject();
    // A project with an empty title also gets the "choose" text, though it still counts as bound
    // when painted.
    return project && !project->title.isEmpty() ? project->title : selector_texts::chooseProject;
}

QSize ProjectSelectorView::sizeHint() const
{
    const bool simplified = !_controller || _controller->simplified;
    const int height = simplified ? 26 : 32;
    const int icon = simplified ? 14 : 16;
    if (!_controller || _controller->isLoading())
        return {48, height};
    const QFont font = DesktopLayoutTokens::current().font(12, QFont::DemiBold);
    const int text = std::min(160, QFontMetrics(font).horizontalAdvance(shownText()) + 2);
    // Padding, icon, gap, text, gap, swap icon, padding. In simplified mode a text measured at 90
    // gives 8 + 14 + 6 + 92 + 4 + 14 + 8 = 146; the cap of 160 limits the chip to 214.
    return {8 + icon + 6 + text + 4 + icon + 8, height};
}

void ProjectSelectorView::refresh()
{
    const bool loading = !_controller || _controller->isLoading();
    _spinner->setVisible(loading);
    _spinner->move((sizeHint().width() - _spinner->width()) / 2, (sizeHint().height() - _spinner->height()) / 2);
    // shownText() is empty while loading, so the fallback keeps a name for screen readers.
    setAccessibleName(loading ? selector_texts::chooseProject : shownText());
    updateGeometry();
    // The hint changes with the title and the loading state; updateGeometry() only informs a
    // layout, while this applies the size at once.
    resize(sizeHint());
    update();
}

void ProjectSelectorView::paintEvent(QPaintEvent *)
{
    if (!_controller)
        return;
    const auto &tokens = DesktopLayoutTokens::current();
    const bool simplified = _controller->simplified;
    const int icon = simplified ? 14 : 16;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset centres the 1-pixel border on whole pixels, which keeps it sharp and
    // inside the widget.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    if (_controller->isLoading()) {
        // While loading, only the background is drawn here; the spinner is a child widget and
        // paints itself on top.
        p.fillPath(path, tokens.neutralSurfaceSoftColor());
        return;
    }
    const bool bound = _controller->selectedProject().has_value();
    if (!simplified) {
        p.fillPath(path, tokens.neutralSurfaceRaisedColor());
        p.setPen(QPen(tokens.neutralLineColor(), 1));
        p.drawPath(path);
    }
    if (underMouse() || hasFocus())
        p.fillPath(path, tokens.neutralSurfaceHoverColor());
    // Simplified mode uses the same colours whether or not a project is bound, so there only the
    // folder glyph and the text tell the two apart.
    QColor iconColour = simplified ? tokens.neutralFaintColor()
                                   : (bound ? tokens.primaryColor() : tokens.neutralMutedColor());
    QColor textColour = simplified || bound ? tokens.neutralTextColor() : tokens.neutralMutedColor();
    p.setFont(materialIconFont(icon));
    p.setPen(iconColour);
    // The icon font has only the filled folder; the open one stands for "none".
    p.drawText(QRect(8, 0, icon, height()), Qt::AlignCenter,
               materialGlyph(bound ? QStringLiteral("folder") : QStringLiteral("folder_open")));
    const int x = 8 + icon + 6;
    const QFont font = tokens.font(12, simplified ? QFont::DemiBold : QFont::Medium);
    p.setFont(font);
    p.setPen(textColour);
    // What sizeHint() reserved for the text: at width 214 in simplified mode, 214 - 28 - 4 - 14 -
    // 8 = 160. Longer titles are elided.
    const int w = width() - x - 4 - icon - 8;
    p.drawText(QRect(x, 0, w, height()), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(font).elidedText(shownText(), Qt::ElideRight, w));
    p.setFont(materialIconFont(icon));
    p.setPen(iconColour);
    p.drawText(QRect(width() - 8 - icon, 0, icon, height()), Qt::AlignCenter,
               materialGlyph(QStringLiteral("swap_horiz")));
}

void ProjectSelectorView::openPicker()
{
    // The replacement runs even while loading or without a controller; the built-in picker needs a
    // loaded one.
    if (onOpenPicker)
        onOpenPicker();
    else if (_controller && !_controller->isLoading())
        openProjectPicker(this, _controller);
}

void ProjectSelectorView::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing outside the chip cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        openPicker();
}

void ProjectSelectorView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        openPicker();
        return;
    }
    // The base class ignores keys it does not handle, so they travel on to the parent widget.
    QWidget::keyPressEvent(event);
}

} // namespace tavrio

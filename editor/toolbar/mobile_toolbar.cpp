/*
 * Stacks an editor widget, a tool strip and interchangeable panes above the on-screen keyboard,
 * and paints the strip's buttons. All geometry comes from relayout(), which runs on construction,
 * resizes, visibility changes, keyboard inset changes and controller changes, and works everything
 * out afresh. The controller's keyboardHeight, bottomPaneVisible and paneIndex are shared state:
 * relayout() reads all three and may also reset keyboardHeight.
 */
#include "editor/toolbar/mobile_toolbar.h"

#include "editor/widget/mobile_toolbar_controller.h"
#include "ui_kit/utils/app_color.h"

#include <QPainter>

#include <algorithm>

namespace editor {

// The colours are copied, so a style already handed out keeps its values if the kit's theme
// changes later.
MobileToolbarStyle MobileToolbarStyle::fromTheme()
{
    const auto &colors = ui_kit::appColor();
    MobileToolbarStyle style;
    style.surface = colors.theme().surface;
    style.surfaceVariant = colors.theme().surfaceContainer;
    style.divider = colors.theme().divider;
    style.icon = colors.textColor();
    style.primary = colors.primary();
    style.text = colors.textColor();
    return style;
}

MobileToolButton::MobileToolButton(const QString &icon, const QString &tooltip, const MobileToolbarStyle &style,
                                   QWidget *parent)
    : QToolButton(parent), _icon(icon), _style(style)
{
    setToolTip(tooltip);
    // A tap must not take focus from the editor, because the strip is shown only while the editor
    // is focused.
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(40, 40);
    setAutoRaise(true);
}

MobileToolButton::~MobileToolButton() = default;

void MobileToolButton::setActive(bool active)
{
    _active = active;
    update();
}

void MobileToolButton::setGlyph(const QString &glyph)
{
    _icon = glyph;
    update();
}

void MobileToolButton::setFace(const QString &face, int pixelSize)
{
    _face = face;
    _faceSize = pixelSize;
    update();
}

// Draws everything itself without the base class. A non-empty face wins over the icon, and the
// icon is text too: its name is drawn in the icon font, which turns it into a symbol.
void MobileToolButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(ui_kit::withOpacity(_style.icon, 0.12));
        painter.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
    }
    painter.setPen(_active ? _style.primary : _style.icon);
    QFont font = this->font();
    if (!_face.isEmpty()) {
        font.setPixelSize(_faceSize);
        painter.setFont(font);
        painter.drawText(rect(), Qt::AlignCenter, _face);
        return;
    }
    font.setFamily(QStringLiteral("Material Icons"));
    font.setPixelSize(24);
    painter.setFont(font);
    painter.drawText(rect(), Qt::AlignCenter, _icon);
}

MobileToolbar::MobileToolbar(QWidget *child, QWidget *toolbar, QList<QWidget *> panes, int toolbarHeight,
                             bool visible, MobileToolbarController *controller, QWidget *parent)
    : QWidget(parent), _child(child), _toolbar(toolbar), _toolbarHeight(toolbarHeight), _visible(visible),
      _controller(controller)
{
    // Reparenting makes this widget the owner of the panes. They start hidden, and relayout()
    // shows the chosen one. Entries must not be null here, while the child and the toolbar may be.
    for (QWidget *pane : panes) {
        pane->setParent(this);
        pane->hide();
        _panes << pane;
    }
    if (_child)
        _child->setParent(this);
    if (_toolbar)
        _toolbar->setParent(this);
    connect(&KeyboardInsets::instance(), &KeyboardInsets::changed, this, &MobileToolbar::relayout);
    if (_controller)
        connect(_controller, &ui_kit::MvcController::changed, this, &MobileToolbar::relayout);
    relayout();
}

MobileToolbar::~MobileToolbar() = default;

void MobileToolbar::setToolbarVisible(bool visible)
{
    _visible = visible;
    relayout();
}

QWidget *MobileToolbar::shownPane() const
{
    // isHidden() reads the pane's own flag, so the answer holds even while this widget or its
    // window is not on screen.
    for (const auto &pane : _panes)
        if (pane && !pane->isHidden())
            return pane;
    return nullptr;
}

void MobileToolbar::resizeEvent(QResizeEvent *) { relayout(); }

void MobileToolbar::relayout()
{
    const double bottom = KeyboardInsets::instance().bottom();
    const bool paneVisible = _controller && _controller->bottomPaneVisible;
    // Once the keyboard has reached the remembered height with no pane open, the live inset takes
    // over. Otherwise, with 300 remembered, a keyboard sliding down to 200 would leave the box at
    // 300 until the inset reached 0.
    if (_controller && bottom >= _controller->keyboardHeight && !paneVisible)
        _controller->keyboardHeight = 0;
    const double m = std::max(bottom, _controller ? _controller->keyboardHeight : 0.0);
    // With a strip of 48, an inset of 300 gives 348. A pane shown at inset 0 with 300 remembered
    // gives 348 as well, so swapping keyboard and pane does not move the editor.
    const int box = paneVisible || bottom > 0 ? int(std::lround(m)) + _toolbarHeight : 0;
    _boxHeight = _visible ? box : 0;

    const int w = width();
    const int h = height();
    // The clamp keeps the height from going negative when the box is taller than this widget.
    if (_child)
        _child->setGeometry(0, 0, w, std::max(0, h - _boxHeight));
    if (_toolbar) {
        _toolbar->setVisible(_visible && _boxHeight > 0);
        _toolbar->setGeometry(0, h - _boxHeight, w, _toolbarHeight);
    }
    const int selected = _controller ? _controller->paneIndex : 0;
    for (int i = 0; i < _panes.size(); ++i) {
        QWidget *pane = _panes[i];
        if (!pane)
            continue;
        // Panes not shown keep their state: they are only hidden.
        const bool show = _visible && paneVisible && i == selected;
        // An index outside the list shows no pane, and without a controller none is shown either.
        // The shown pane gets the box less the strip, which is the keyboard height.
        pane->setVisible(show);
        if (show)
            pane->setGeometry(0, h - _boxHeight + _toolbarHeight, w, _boxHeight - _toolbarHeight);
    }
}

} // namespace editor

/*
 * Draws the keyword field as a pill behind a frameless line edit and lays a close button over its
 * right end. The text drives the button: a text change shows or hides it, and a click on it
 * empties the field before `cleared` goes out. Each resize puts the button back in its place.
 */
#include "app/view/mobile/search/mobile_search_field.h"

#include "app/view/mobile/search/mobile_search_texts.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/widgets/desktop/desktop_pressable.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrio {

namespace {

class SearchFieldClearIcon final : public DesktopPressable
{
public:
    explicit SearchFieldClearIcon(QWidget *parent) : DesktopPressable(mobile_search_texts::kClearField, parent)
    {
        setFixedSize(28, 28);
        setCursor(Qt::PointingHandCursor);
        // Tab focus only: a click on the icon leaves the keyboard focus in the field.
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const MobileKitStyle k = MobileKitStyle::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        MobileKitStyle::drawIcon(p, QRectF(rect()), QStringLiteral("close"), 18, k.onSurfaceVariant);
    }
};

} // namespace

MobileSearchField::MobileSearchField(QWidget *parent) : QLineEdit(parent), _clear(new SearchFieldClearIcon(this))
{
    setFrame(false);
    setFixedHeight(kHeight);
    setFont(MobileKitStyle::font(15));
    // Room for what lies beside the text: the search icon's box ends at 8 + 24 = 32 on the left,
    // and the button takes 28 + 6 = 34 on the right.
    setTextMargins(36, 0, 34, 0);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    const MobileKitStyle k = MobileKitStyle::current();
    QPalette palette = this->palette();
    // The base class paints after the pill, so its own background must not cover it.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, k.onSurface);
    palette.setColor(QPalette::PlaceholderText, MobileKitStyle::withOpacity(k.onSurfaceVariant, 0.8));
    setPalette(palette);
    // textChanged tells of changes only, so the state for the empty start is set by hand.
    _clear->hide();
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) { _clear->setVisible(!text.isEmpty()); });
    connect(_clear, &QAbstractButton::clicked, this, [this] {
        clear();
        Q_EMIT cleared();
    });
}

void MobileSearchField::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    placeClear();
}

void MobileSearchField::placeClear()
{
    _clear->move(width() - _clear->width() - 6, (height() - _clear->height()) / 2);
}

void MobileSearchField::paintEvent(QPaintEvent *event)
{
    {
        // The inner block ends this painter before the base class opens its own on the same
        // widget; Qt allows one active painter per device.
        const MobileKitStyle k = MobileKitStyle::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath pill;
        pill.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), height() / 2.0, height() / 2.0);
        p.fillPath(pill, MobileKitStyle::withOpacity(k.surfaceContainerHighest, k.dark ? 0.9 : 0.75));
        p.strokePath(pill, QPen(hasFocus() ? MobileKitStyle::withOpacity(k.primary, 0.6) : k.outlineVariant, 1));
        MobileKitStyle::drawIcon(p, QRectF(8, 0, 24, height()), QStringLiteral("search"), 20, k.onSurfaceVariant);
    }
    QLineEdit::paintEvent(event);
}

} // namespace tavrio

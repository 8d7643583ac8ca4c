/*
 * Draws one skill as a card and hosts a single child widget for its action: an uninstall button, a
 * progress box or an install button. The card changes nothing about the skill itself; clicks and
 * keys leave it as signals that carry its item. New data comes in through setState(), which
 * rebuilds the child only when the action differs and repaints the rest. Everything but the child
 * is painted by hand, so the paint code keeps clear of the corner where placeAction() puts it.
 * Hovering runs an animation whose value blends the border colour.
 */
#include "app/view/desktop/ai/skill_shop/skill_shop_card.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/skill_shop/skill_shop_button.h"
#include "app/view/desktop/ai/skill_shop/skill_shop_format.h"
#include "app/widgets/desktop/desktop_kit_style.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QVariantAnimation>

namespace tavrio {

namespace {

constexpr int kCardPad = 16;
constexpr int kCardTile = 40;

// The received part of a download with its percentage over it.
class ShopProgressBox final : public QWidget
{
public:
    // The fraction is fixed for the life of the box; progress moves because the card replaces the
    // box with a new one.
    ShopProgressBox(double fraction, QWidget *parent) : QWidget(parent), _fraction(fraction)
    {
        // placeAction() reads this size, and the card's paint code counts on the same 80 when no
        // button is there.
        setFixedSize(80, 28);
        setAccessibleName(skill_shop_format::percent(fraction));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const auto &t = DesktopLayoutTokens::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF bar(0, 0, width(), height());
        p.setPen(Qt::NoPen);
        p.setBrush(t.primarySoft(0.18));
        p.drawRoundedRect(bar, 6, 6);
        p.setBrush(t.primarySoft(0.45));
        // Of the 80 px, a fraction of 0.25 fills 20. The clamp keeps a value outside 0 to 1 from
        // giving a negative width or a bar longer than the box.
        p.drawRoundedRect(QRectF(0, 0, width() * std::clamp(_fraction, 0.0, 1.0), height()), 6, 6);
        p.setPen(t.textColor());
        p.setFont(t.font(12, QFont::DemiBold));
        p.drawText(rect(), Qt::AlignCenter, skill_shop_format::percent(_fraction));
    }

private:
    double _fraction;
};

// At most `lines` lines of `text` in `width`, the last one cut with an ellipsis.
void drawCardLines(QPainter &p, const QString &text, const QFont &font, const QRectF &box, int lines)
{
    p.setFont(font);
    QTextLayout layout(text, font);
    layout.beginLayout();
    const QFontMetricsF fm(font);
    qreal y = box.top();
    for (int i = 0; i < lines; ++i) {
        QTextLine line = layout.createLine();
        // createLine() gives an invalid line once the text is used up, so a short text ends the
        // loop early.
        if (!line.isValid())
            break;
        line.setLineWidth(box.width());
        const int start = line.textStart();
        const bool last = i == lines - 1;
        // The last allowed line takes all the remaining text, not just what fits, so that
        // elidedText() sees the overflow and adds the ellipsis. Earlier lines take exactly what
        // the layout put on them.
        QString part = text.mid(start, last ? -1 : line.textLength());
        part.replace(u'\n', u' ');
        if (last)
            part = fm.elidedText(part, Qt::ElideRight, box.width());
        p.drawText(QPointF(box.left(), y + fm.ascent()), part.trimmed());
        y += fm.lineSpacing() + 3;
    }
    layout.endLayout();
}

} // namespace

SkillShopCard::SkillShopCard(SkillShopItem item, SkillShopCardState state, QWidget *parent)
    : QWidget(parent), _item(std::move(item)), _state(state), _hover(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_Hover);
    // Tab reaches the card, but a click does not give it focus, so the focus border belongs to
    // keyboard use.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(_item.name);
    setAccessibleDescription(_item.description.value_or(kNoDescription));
    _hover->setDuration(150);
    connect(_hover, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        _hoverBlend = v.toDouble();
        update();
    });
    rebuildAction();
}

void SkillShopCard::setState(SkillShopItem item, SkillShopCardState state)
{
    // Rebuilding on every call would destroy a button that may hold focus or be pressed. A kept
    // button still sends the new item, because its click handler reads _item when it fires. A
    // changed progress does count as a difference, since the box cannot be updated.
    const bool sameAction = state.installed == _state.installed && state.downloading == _state.downloading
                            && state.progress == _state.progress;
    _item = std::move(item);
    _state = state;
    if (!sameAction)
        rebuildAction();
    update();
}

void SkillShopCard::rebuildAction()
{
    const auto &t = DesktopLayoutTokens::current();
    // On the first call, from the constructor, both pointers are null and delete does nothing.
    // Later at most one of them is set, and the pointers are cleared at once so that only the
    // newly made widget is placed and measured.
    delete _button;
    delete _progress;
    _button = nullptr;
    _progress = nullptr;
    // Installed is tested first, so a card that is both installed and downloading offers
    // uninstall.
    if (_state.installed) {
        _button = new SkillShopButton(QStringLiteral("delete_outline"), kUninstall, SkillShopButton::Look::outlined,
                                      t.roseColor(), 28, this);
        connect(_button, &QAbstractButton::clicked, this, [this] { Q_EMIT uninstallRequested(_item); });
    } else if (_state.downloading) {
        _progress = new ShopProgressBox(_state.progress, this);
    } else {
        _button = new SkillShopButton(QStringLiteral("download"), kInstall, SkillShopButton::Look::filled,
                                      t.primaryColor(), 28, this);
        connect(_button, &QAbstractButton::clicked, this, [this] { Q_EMIT downloadRequested(_item); });
    }
    // A child added to a parent that is already visible stays hidden until it is shown.
    if (_button)
        _button->show();
    if (_progress)
        _progress->show();
    placeAction();
}

void SkillShopCard::placeAction()
{
    QWidget *action = _button ? static_cast<QWidget *>(_button) : _progress;
    if (!action)
        return;
    const QSize size = _button ? _button->sizeHint() : _progress->size();
    // The action sits in the bottom right corner. In a card of 320 by 180 the 80 by 28 progress
    // box lands at x = 320 - 16 - 80 = 224 and y = 180 - 16 - 28 = 136.
    action->setGeometry(width() - kCardPad - size.width(), height() - kCardPad - size.height(), size.width(),
                        size.height());
}

void SkillShopCard::resizeEvent(QResizeEvent *)
{
    placeAction();
}

void SkillShopCard::enterEvent(QEnterEvent *)
{
    _hovered = true;
    _hover->stop();
    // Starting from the current blend, not from 0, lets the border turn back smoothly when the
    // pointer returns before the fade-out has ended.
    _hover->setStartValue(_hoverBlend);
    _hover->setEndValue(1.0);
    _hover->start();
}

void SkillShopCard::leaveEvent(QEvent *)
{
    _hovered = false;
    _hover->stop();
    _hover->setStartValue(_hoverBlend);
    _hover->setEndValue(0.0);
    _hover->start();
}

void SkillShopCard::mouseReleaseEvent(QMouseEvent *event)
{
    // Dragging off the card before letting go cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT openRequested(_item);
}

void SkillShopCard::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        Q_EMIT openRequested(_item);
        return;
    }
    // Other keys go to the base class, so they can still reach the parent.
    QWidget::keyPressEvent(event);
}

void SkillShopCard::paintEvent(QPaintEvent *)
{
    const auto &t = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor faint = t.neutralLineColor(0.12);
    const QColor primary = t.primaryColor();
    const auto mix = [](const QColor &a, const QColor &b, double f) {
        return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * f, a.greenF() + (b.greenF() - a.greenF()) * f,
                                a.blueF() + (b.blueF() - a.blueF()) * f, a.alphaF() + (b.alphaF() - a.alphaF()) * f);
    };
    // Focus shows the full primary colour at once; without it the border runs from faint at blend
    // 0 to primary at blend 1.
    p.setPen(QPen(hasFocus() ? primary : mix(faint, primary, _hoverBlend), 1));
    p.setBrush(t.neutralSurfaceRaisedColor());
    p.drawRoundedRect(frame, 12, 12);

    // Icon tile.
    const QRectF tile(kCardPad, kCardPad, kCardTile, kCardTile);
    p.setPen(Qt::NoPen);
    p.setBrush(t.primarySoft(0.14));
    p.drawRoundedRect(tile, 10, 10);
    desktop_kit::drawGlyph(p, tile.adjusted(9, 9, -9, -9), QStringLiteral("extension"), 22, primary);

    // Attachment chip at the right end of the first row.
    qreal right = width() - kCardPad;
    if (!_item.attachments.isEmpty()) {
        const QString chip = QString::number(_item.attachments.size()) + QStringLiteral(" 个附件");
        const QFont f = t.font(11, QFont::Medium);
        const qreal w = QFontMetricsF(f).horizontalAdvance(chip) + 14;
        const QRectF box(right - w, kCardPad + 2, w, 20);
        p.setBrush(t.neutralSurfaceSoftColor());
        p.drawRoundedRect(box, 10, 10);
        p.setPen(t.neutralMutedColor());
        p.setFont(f);
        p.drawText(box, Qt::AlignCenter, chip);
        // The chip moves the right limit of the name. At a width of 320 a chip 60 wide starts at
        // 244, so the name must end by 236; without attachments it may run to 304.
        right = box.left() - 8;
    }
    const qreal textLeft = kCardPad + kCardTile + 10;
    const QFont nameFont = t.font(14, QFont::Bold);
    p.setFont(nameFont);
    p.setPen(t.neutralTextColor());
    // On a very narrow card the limit can fall left of the text start, and the width then becomes
    // 0 instead of negative.
    const QRectF nameBox(textLeft, kCardPad, std::max<qreal>(0, right - textLeft), 20);
    p.drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(nameFont).elidedText(_item.name, Qt::ElideRight, nameBox.width()));
    if (_item.status) {
        const QFont f = t.font(10, QFont::Medium);
        const qreal w = QFontMetricsF(f).horizontalAdvance(*_item.status) + 12;
        // The badge starts 23 below the padding and is 17 high, so it ends level with the 40 px
        // icon tile.
        const QRectF badge(textLeft, kCardPad + 23, w, 17);
        p.setPen(Qt::NoPen);
        p.setBrush(t.primarySoft(0.14));
        p.drawRoundedRect(badge, 4, 4);
        p.setPen(primary);
        p.setFont(f);
        p.drawText(badge, Qt::AlignCenter, *_item.status);
    }

    // Description, two lines at most.
    const QRectF descBox(kCardPad, kCardPad + kCardTile + 14, width() - 2 * kCardPad, 40);
    const QFont descFont = t.font(13);
    // A missing description shows the placeholder, while one that is present but empty draws
    // nothing.
    if (!_item.description) {
        p.setPen(t.neutralFaintColor());
        drawCardLines(p, kNoDescription, descFont, descBox, 2);
    } else if (!_item.description->isEmpty()) {
        p.setPen(t.neutralMutedColor());
        drawCardLines(p, *_item.description, descFont, descBox, 2);
    }

    // Author and downloads.
    const qreal rowTop = height() - kCardPad - 28;
    qreal x = kCardPad;
    const QFont small = t.font(12);
    p.setFont(small);
    const QColor muted = t.neutralMutedColor();
    const qreal actionLeft = width() - kCardPad - (_button ? _button->sizeHint().width() : 80) - 8;
    const QString downloads = skill_shop_format::count(_item.downloadCount());
    const qreal downloadsWidth = 16 + 3 + QFontMetricsF(small).horizontalAdvance(downloads);
    if (_item.author && !_item.author->isEmpty()) {
        desktop_kit::drawGlyph(p, QRectF(x, rowTop + 6, 16, 16), QStringLiteral("person_outline"), 16, muted);
        x += 19;
        // The downloads count keeps its full width and the author is cut to what is left. With the
        // progress box on a 320 wide card, actionLeft is 216; a count 24 wide makes downloadsWidth
        // 43, so the room from x = 35 is 216 - 43 - 12 - 35 = 126.
        const qreal room = std::max<qreal>(0, actionLeft - downloadsWidth - 12 - x);
        const QString author = QFontMetricsF(small).elidedText(*_item.author, Qt::ElideRight, room);
        p.setPen(muted);
        p.drawText(QRectF(x, rowTop, room, 28), Qt::AlignLeft | Qt::AlignVCenter, author);
        x += QFontMetricsF(small).horizontalAdvance(author) + 12;
    }
    desktop_kit::drawGlyph(p, QRectF(x, rowTop + 6, 16, 16), QStringLiteral("file_download"), 16, muted);
    p.setPen(muted);
    p.drawText(QRectF(x + 19, rowTop, downloadsWidth, 28), Qt::AlignLeft | Qt::AlignVCenter, downloads);
}

} // namespace tavrio

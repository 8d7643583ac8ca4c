/*
 * Shows a note's update time and tags, side by side or stacked depending on the width, and turns
 * clicks into signals. setValues() refills the date, rebuilds the tag chips and shows either the
 * chips or the empty hint. fitChips() caps the chips to the visible width after each refill and
 * whenever the event filter sees the viewport resize. resizeEvent() chooses the form and
 * applyForm() rebuilds the outer layout when it changes.
 */
#include "app/view/desktop/note/note_metadata_row.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/theme_notifier.h"
#include "app/utils/zolt_date_utils.h"
#include "app/view/desktop/note/note_tag_hint_label.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_kit_style.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>

#include <cmath>

namespace tavrio {

namespace {

// The update time with a clock; a click searches the note's day.
class NoteDateButton final : public QAbstractButton
{
public:
    explicit NoteDateButton(QWidget *parent) : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        // Tab reaches the button, while a click on it does not give it the focus.
        setFocusPolicy(Qt::TabFocus);
    }
    QSize sizeHint() const override
    {
        QFont f = font();
        f.setPixelSize(13);
        // The text begins at 14 + 8 = 22, the offset paintEvent() uses. A text 100 pixels wide
        // asks for 126, which leaves 4 spare so it is not elided at its preferred size.
        return QSize(14 + 8 + QFontMetrics(f).horizontalAdvance(text()) + 4, 24);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const auto &tokens = DesktopLayoutTokens::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        desktop_kit::drawGlyph(p, QRectF(0, 0, 14, height()), QStringLiteral("schedule"), 14, tokens.mutedColor());
        QFont f = font();
        f.setPixelSize(13);
        p.setFont(f);
        p.setPen(underMouse() || hasFocus() ? tokens.textColor() : tokens.mutedColor());
        // Below 22 pixels there is no room for text; the floor keeps the rectangle's width from
        // going negative.
        const QRect textRect(22, 0, std::max(0, width() - 22), height());
        p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                   p.fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width()));
    }
};

} // namespace

NoteTagChip::NoteTagChip(const QString &name, QWidget *parent) : QAbstractButton(parent)
{
    setText(name);
    setAccessibleName(name);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
}

// Measuring, eliding and painting all take the font from here, so the width asked for matches the
// text drawn.
QFont NoteTagChip::chipFont() const
{
    QFont f = font();
    f.setPixelSize(12);
    return f;
}

QSize NoteTagChip::sizeHint() const
{
    // The advance is fractional: a width rounded down cuts the name's last letters.
    return QSize(int(std::ceil(QFontMetricsF(chipFont()).horizontalAdvance(text()))) + 2 * kPadding, 24);
}

// Depends on the chip's current width, so the result changes once fitChips() narrows the chip;
// text() keeps the full name.
QString NoteTagChip::shownText() const
{
    return QFontMetrics(chipFont()).elidedText(text(), Qt::ElideRight, width() - 2 * kPadding);
}

void NoteTagChip::paintEvent(QPaintEvent *)
{
    const auto &tokens = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(hasFocus() ? QPen(tokens.primaryColor(), 1) : Qt::NoPen);
    p.setBrush(tokens.primarySoft(0.10));
    // The half-pixel inset keeps the one-pixel focus outline inside the widget, where it would
    // otherwise be clipped at the edges.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    p.setFont(chipFont());
    p.setPen(tokens.textColor());
    p.drawText(rect().adjusted(kPadding, 0, -kPadding, 0), Qt::AlignCenter, shownText());
}

QString NoteMetadataRow::dateText(const std::optional<base::DateTime> &time)
{
    // Padded hours and minutes, as the note list shows them ("03:07", never "3:7").
    return time ? ZoltDateUtils::formatDateTime(QDateTime::fromMSecsSinceEpoch(time->ms())) : QString();
}

QString NoteMetadataRow::dateTooltip(const std::optional<base::DateTime> &create,
                                     const std::optional<base::DateTime> &update)
{
    // A missing time leaves its label with nothing after it, since dateText() gives an empty
    // string for none.
    return QStringLiteral("创建时间: ") + dateText(create) + QStringLiteral("\n更新时间: ") + dateText(update)
           + QStringLiteral("\n点击查看当天内容");
}

QStringList NoteMetadataRow::shownTags(const QStringList &tags)
{
    QStringList shown;
    for (const QString &tag : tags)
        if (!tag.trimmed().isEmpty())
            shown << tag;
    return shown;
}

NoteMetadataRow::NoteMetadataRow(QWidget *parent) : QWidget(parent)
{
    const auto &tokens = DesktopLayoutTokens::current();
    _layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _date = new NoteDateButton(this);
    connect(_date, &QAbstractButton::clicked, this, &NoteMetadataRow::dateRequested);

    _tags = new QWidget(this);
    _tagsLayout = new QHBoxLayout(_tags);
    _tagsLayout->setContentsMargins(0, 0, 0, 0);
    _tagsLayout->setSpacing(8);
    ButtonStyle iconStyle = tokens.iconButtonStyle();
    _tagButton = new DesktopIconButton(QStringLiteral("sell"), 16, iconStyle, QStringLiteral("选择标签"), _tags);
    connect(_tagButton, &QAbstractButton::clicked, this, [this] { Q_EMIT tagPickerRequested(_tagButton); });
    _tagsLayout->addWidget(_tagButton);
    // The hint passes the tag button too, so receivers get the same widget whichever of the two
    // was clicked.
    _empty = new NoteTagHintLabel([this] { Q_EMIT tagPickerRequested(_tagButton); }, _tags);
    const auto restyle = [this] {
        QPalette faint = _empty->palette();
        QColor muted = DesktopLayoutTokens::current().textColor();
        muted.setAlphaF(0.5);
        faint.setColor(QPalette::WindowText, muted);
        _empty->setPalette(faint);
    };
    restyle();
    // An open note follows a theme change: the hint would be dark on dark.
    followTheme(_empty, restyle);
    _tagsLayout->addWidget(_empty, 1);
    auto *scroll = new QScrollArea(_tags);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedHeight(26);
    scroll->viewport()->setAutoFillBackground(false);
    _chipRow = new QWidget;
    _chipRow->setAutoFillBackground(false);
    auto *chipLayout = new QHBoxLayout(_chipRow);
    chipLayout->setContentsMargins(0, 0, 0, 0);
    chipLayout->setSpacing(8);
    // This stretch stays the last item: setValues() inserts chips before it, so they gather at the
    // left.
    chipLayout->addStretch(1);
    scroll->setWidget(_chipRow);
    // setWidget() has made the viewport the chip row's parent, which is how eventFilter() and
    // fitChips() find it.
    scroll->viewport()->installEventFilter(this);
    // The scroll area fills its widget; the chips sit on the header's own background.
    _chipRow->setAutoFillBackground(false);
    scroll->setAutoFillBackground(false);
    scroll->setBackgroundRole(QPalette::NoRole);
    _tagsLayout->addWidget(scroll, 1);
    applyForm(true);
}

QAbstractButton *NoteMetadataRow::tagButton() const
{
    return _tagButton;
}

QList<NoteTagChip *> NoteMetadataRow::chips() const
{
    // The result is a list of its own, so setValues() can delete the chips while looping over it.
    return _chipRow->findChildren<NoteTagChip *>(QString(), Qt::FindDirectChildrenOnly);
}

void NoteMetadataRow::setValues(const std::optional<base::DateTime> &create,
                                const std::optional<base::DateTime> &update, const QStringList &tags, bool editable)
{
    _editable = editable;
    _date->setText(dateText(update));
    _date->setAccessibleName(dateText(update));
    _date->setToolTip(dateTooltip(create, update));
    _date->setVisible(update.has_value());
    _date->updateGeometry();
    _tagButton->setVisible(editable);
    auto *chipLayout = static_cast<QHBoxLayout *>(_chipRow->layout());
    // Deleted at once rather than later, because chips() searches the row's children and
    // fitChips() below would still find the old ones.
    for (NoteTagChip *chip : chips())
        delete chip;
    const QStringList shown = shownTags(tags);
    for (int i = 0; i < shown.size(); ++i) {
        auto *chip = new NoteTagChip(shown[i], _chipRow);
        // The click reports the full name, even when the chip shows it shortened.
        const QString name = shown[i];
        connect(chip, &QAbstractButton::clicked, this, [this, name] {
            // Read at click time, so the chip follows the row's latest editable state.
            if (_editable)
                Q_EMIT tagSearchRequested(name);
        });
        chipLayout->insertWidget(i, chip);
    }
    fitChips();
    // The first parent is the viewport and the second is the scroll area, which is the widget to
    // hide.
    _chipRow->parentWidget()->parentWidget()->setVisible(!shown.isEmpty());
    // With no tags the hint stays visible even when read-only and without text; its stretch then
    // fills the space the hidden chips leave.
    _empty->setVisible(shown.isEmpty());
    _empty->setText(shown.isEmpty() && editable ? QStringLiteral("添加标签") : QString());
    _empty->setAccessibleName(_empty->text());
}

bool NoteMetadataRow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _chipRow->parentWidget() && event->type() == QEvent::Resize)
        fitChips();
    // The event is only observed, and the scroll area's own handling of the resize still follows.
    return QWidget::eventFilter(watched, event);
}

void NoteMetadataRow::fitChips()
{
    // A name longer than the visible row is cut there with an ellipsis, not at the row's edge.
    const int room = _chipRow->parentWidget()->width();
    // The cap never falls below the two paddings, even for a viewport of zero width.
    for (NoteTagChip *chip : chips())
        chip->setMaximumWidth(std::max(2 * NoteTagChip::kPadding, room));
}

void NoteMetadataRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyForm(usesOneRow(width()));
}

void NoteMetadataRow::applyForm(bool oneRow)
{
    // The count check lets the constructor's first call through, when the layout is still empty
    // and `_oneRow` may already equal the requested form.
    if (oneRow == _oneRow && _layout->count() > 0)
        return;
    _oneRow = oneRow;
    // takeAt() hands over layout items, so this frees the items and the spacing between them; the
    // date and tag widgets remain children of the row and are added again below.
    while (_layout->count() > 0)
        delete _layout->takeAt(0);
    if (oneRow) {
        _layout->setDirection(QBoxLayout::LeftToRight);
        _layout->setSpacing(0);
        _layout->addWidget(_date);
        _layout->addSpacing(16);
        // Side by side, the tags take all the width the date leaves. Stacked, the two differ in
        // height only, so no stretch is given.
        _layout->addWidget(_tags, 1);
    } else {
        _layout->setDirection(QBoxLayout::TopToBottom);
        _layout->setSpacing(0);
        _layout->addWidget(_date);
        _layout->addSpacing(6);
        _layout->addWidget(_tags);
    }
}

} // namespace tavrio

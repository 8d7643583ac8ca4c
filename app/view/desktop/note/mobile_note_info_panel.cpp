#include "app/view/desktop/note/mobile_note_info_panel.h"

#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/note/note_metadata_row.h"
#include "app/view/desktop/note/note_tag_hint_label.h"
#include "app/widgets/desktop/desktop_kit_style.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

#include <cmath>

namespace tavrio {

namespace {

// The clock and the update time, in the primary colour.
class DateChip final : public QAbstractButton
{
public:
    explicit DateChip(QWidget *parent) : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        // A tap leaves the keyboard where it was; Tab still reaches the chip.
        setFocusPolicy(Qt::TabFocus);
    }
    QSize sizeHint() const override
    {
        QFont f = font();
        f.setPixelSize(12);
        return QSize(14 + 4 + QFontMetrics(f).horizontalAdvance(text()) + 2, 32);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QColor primary = DesktopLayoutTokens::current().primaryColor();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        desktop_kit::drawGlyph(p, QRectF(0, 0, 14, height()), QStringLiteral("schedule"), 14, primary);
        QFont f = font();
        f.setPixelSize(12);
        p.setFont(f);
        p.setPen(primary);
        p.drawText(QRect(18, 0, width() - 18, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }
};

// The tag icon in a button of at least 32 by 32.
class TagIconButton final : public QAbstractButton
{
public:
    explicit TagIconButton(QWidget *parent) : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setAccessibleName(MobileNoteInfoPanel::kChooseTags);
        setToolTip(MobileNoteInfoPanel::kChooseTags);
    }
    QSize sizeHint() const override { return QSize(32, 32); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        desktop_kit::drawGlyph(p, QRectF(rect()), QStringLiteral("sell"), 18,
                               DesktopLayoutTokens::current().primaryColor());
    }
};

// A pill on the primary container with a faint primary border.
class TagPill final : public QAbstractButton
{
public:
    static constexpr int kPadding = 10;

    TagPill(const QString &tag, QWidget *parent) : QAbstractButton(parent)
    {
        setText(tag);
        setAccessibleName(tag);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }
    // The whole name: the advance is fractional, and a width rounded down cuts its last letters.
    QSize sizeHint() const override
    {
        return QSize(int(std::ceil(QFontMetricsF(pillFont()).horizontalAdvance(text()))) + 2 * kPadding, 23);
    }
    QString shownText() const
    {
        return QFontMetrics(pillFont()).elidedText(text(), Qt::ElideRight, width() - 2 * kPadding);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const auto &tokens = DesktopLayoutTokens::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QColor fill = tokens.primaryColor();
        fill.setAlphaF(0.14);
        QColor border = tokens.primaryColor();
        border.setAlphaF(0.22);
        p.setPen(border);
        p.setBrush(fill);
        p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        p.setFont(pillFont());
        p.setPen(tokens.primaryColor());
        p.drawText(rect().adjusted(kPadding, 0, -kPadding, 0), Qt::AlignCenter, shownText());
    }

private:
    QFont pillFont() const
    {
        QFont f = font();
        f.setPixelSize(11);
        f.setWeight(QFont::DemiBold);
        return f;
    }
};

} // namespace

MobileNoteInfoPanel::MobileNoteInfoPanel(QWidget *parent) : QWidget(parent)
{
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    _date = new DateChip(this);
    line->addWidget(_date);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedHeight(32);
    _row = new QWidget;
    // The row lies on whatever the header is drawn on.
    for (QWidget *w : {static_cast<QWidget *>(scroll), scroll->viewport(), _row}) {
        QPalette clear = w->palette();
        clear.setColor(QPalette::Base, Qt::transparent);
        clear.setColor(QPalette::Window, Qt::transparent);
        w->setPalette(clear);
        w->setAutoFillBackground(false);
    }
    _rowLayout = new QHBoxLayout(_row);
    _rowLayout->setContentsMargins(0, 0, 0, 0);
    _rowLayout->setSpacing(8);
    _tagButton = new TagIconButton(_row);
    _rowLayout->addWidget(_tagButton);
    _empty = new NoteTagHintLabel([this] { Q_EMIT tagPickerRequested(_tagButton); }, _row);
    _empty->setText(kChooseTags);
    QFont f = _empty->font();
    f.setPixelSize(12);
    _empty->setFont(f);
    QPalette palette = _empty->palette();
    QColor faded = DesktopLayoutTokens::current().textColor();
    faded.setAlphaF(0.5);
    palette.setColor(QPalette::WindowText, faded);
    _empty->setPalette(palette);
    _rowLayout->addWidget(_empty);
    _rowLayout->addStretch(1);
    scroll->setWidget(_row);
    scroll->viewport()->installEventFilter(this);
    line->addWidget(scroll, 1);

    connect(_date, &QAbstractButton::clicked, this, [this] { Q_EMIT dateRequested(_day); });
    connect(_tagButton, &QAbstractButton::clicked, this, [this] { Q_EMIT tagPickerRequested(_tagButton); });
}

std::optional<QDateTime> MobileNoteInfoPanel::searchDay(const std::optional<base::DateTime> &create,
                                                        const std::optional<base::DateTime> &update)
{
    const auto time = create ? create : update;
    if (!time)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(time->ms());
}

void MobileNoteInfoPanel::setValues(const std::optional<base::DateTime> &create,
                                    const std::optional<base::DateTime> &update, const QStringList &tags)
{
    _date->setVisible(update.has_value());
    _date->setText(NoteMetadataRow::dateText(update));
    _date->setAccessibleName(_date->text());
    _date->updateGeometry();
    _day = searchDay(create, update);
    const QStringList shown = NoteMetadataRow::shownTags(tags);
    if (shown != chipTexts()) {
        qDeleteAll(_chips);
        _chips.clear();
        for (const QString &tag : shown) {
            auto *chip = new TagPill(tag, _row);
            connect(chip, &QAbstractButton::clicked, this, [this, tag] { Q_EMIT tagSearchRequested(tag); });
            _rowLayout->insertWidget(_rowLayout->count() - 1, chip);
            _chips << chip;
        }
        fitChips();
    }
    _empty->setVisible(shown.isEmpty());
}

bool MobileNoteInfoPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _row->parentWidget() && event->type() == QEvent::Resize)
        fitChips();
    return QWidget::eventFilter(watched, event);
}

void MobileNoteInfoPanel::fitChips()
{
    // A name longer than the visible row is cut there with an ellipsis, not at the row's edge.
    const int room = _row->parentWidget()->width() - _tagButton->sizeHint().width() - _rowLayout->spacing();
    for (QAbstractButton *chip : _chips)
        chip->setMaximumWidth(std::max(2 * TagPill::kPadding, room));
}

QStringList MobileNoteInfoPanel::chipTexts() const
{
    QStringList out;
    for (auto *chip : _chips)
        out << chip->text();
    return out;
}

QStringList MobileNoteInfoPanel::shownChipTexts() const
{
    QStringList out;
    for (auto *chip : _chips)
        out << static_cast<const TagPill *>(chip)->shownText();
    return out;
}

void openPhoneSearch(QWidget *context, const QString &type, const std::optional<QDateTime> &day,
                     const std::optional<QString> &tag)
{
    QVariantMap params{{QStringLiteral("type"), type}};
    if (day)
        params.insert(QStringLiteral("date"), *day);
    if (tag)
        params.insert(QStringLiteral("tag"), *tag);
    GlobalRouteHistoryService::instance().push(
        context, NavigationHelper::createPageItem(QStringLiteral("/mobile/search"), params));
}

} // namespace tavrio

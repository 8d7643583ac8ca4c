/*
 * Builds the card of one search hit: a top row with badge, name and completion, a body with text
 * or a mind map, and a footer with tags and time. The constructor builds the children once from
 * the hit, keyword and tag filter, so a change in any of these needs a new card. Clicks on the
 * card, its more button and its chips go out through the callbacks in _actions, each of which may
 * be empty. paintEvent draws only the frame and background behind the children.
 */
#include "app/view/desktop/search/global_search_result_card.h"

#include "app/service/search/search_result.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/utils/zolt_date_utils.h"
#include "app/view/desktop/note/mind_map_card.h"
#include "app/view/desktop/search/global_search_hit_info.h"
#include "app/view/desktop/search/global_search_texts.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_kit_style.h"
#include "app/widgets/desktop/desktop_text_block.h"
#include "app/widgets/desktop/filter_chip.h"
#include "app/widgets/desktop/search_text_highlight_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tavrio {

namespace texts = global_search_texts;
namespace info = global_search_hit_info;

namespace {

// The kind label on its tinted pill.
class TypeBadge final : public QWidget
{
public:
    // The font is set before the width is measured, because font() is what gets measured. The 14
    // extra pixels leave 7 on each side: a label 22 wide makes a badge of 36.
    TypeBadge(QString text, QColor colour, QWidget *parent) : QWidget(parent), _text(std::move(text)), _colour(colour)
    {
        const auto &t = DesktopLayoutTokens::current();
        setFont(t.font(11, QFont::DemiBold));
        setFixedSize(QFontMetrics(font()).horizontalAdvance(_text) + 14, 20);
        setAccessibleName(_text);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The fill is the text's own colour at 14% opacity, so a single colour sets the whole
        // badge.
        QColor fill = _colour;
        fill.setAlphaF(0.14);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()), 6, 6);
        p.setPen(_colour);
        p.drawText(rect(), Qt::AlignCenter, _text);
    }

private:
    QString _text;
    QColor _colour;
};

// The glyph is an icon's name, such as "schedule", set in the icon font.
QLabel *glyphLabel(const QString &glyph, int pixels, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(glyph, parent);
    QFont font(desktop_kit::kIconFamily);
    font.setPixelSize(pixels);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

QLabel *textLabel(const QString &text, const QFont &font, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

} // namespace

// The hit must not be null. The base class is initialized before the members, so hit->name is read
// before hit is moved away; the body must use _hit.
GlobalSearchResultCard::GlobalSearchResultCard(SearchHit hit, const QString &keyword,
                                               const std::optional<QString> &tagFilter, Actions actions,
                                               QWidget *parent)
    : DesktopPressable(hit->name, parent), _hit(std::move(hit)), _actions(std::move(actions))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(_hit->type + QLatin1Char(' ') + _hit->name);
    setMinimumHeight(76);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(8);
    column->addWidget(buildTopRow(keyword));
    // A mind map with empty content has no body, and the card is then just top row and footer.
    if (QWidget *body = buildBody(keyword))
        column->addWidget(body);
    column->addWidget(buildFooter(tagFilter));
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (_actions.onTap)
            _actions.onTap();
    });
}

// The keyword is left unnamed because the name is not highlighted; only the body marks matches.
QWidget *GlobalSearchResultCard::buildTopRow(const QString &)
{
    const auto &t = DesktopLayoutTokens::current();
    auto *row = new QWidget(this);
    // Were the row transparent to the mouse, its children would be too, and the more button could
    // not be clicked.
    row->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(new TypeBadge(_hit->type, info::typeColor(_hit->type, t), row));
    auto *name = new DesktopTextBlock(
        DesktopTextBlock::Options(_hit->name, t.font(14, QFont::Bold), t.textColor(), 0, Qt::AlignLeft, 1), row);
    // The name lets the mouse through, so a click on it reaches the card and counts as a tap.
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Ignoring the name's own width keeps a long one from widening the card; the stretch gives it
    // whatever the other widgets leave.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(name, 1);
    // The first test asks whether the hit has a completion at all, the later *done what it is.
    // Notes and documents get neither glyph nor text.
    if (const auto done = info::completion(*_hit)) {
        const QColor colour = *done ? t.primaryColor() : t.faintColor();
        layout->addWidget(glyphLabel(*done ? QStringLiteral("check_circle") : QStringLiteral("radio_button_unchecked"),
                                     14, colour, row));
        layout->addWidget(textLabel(*done ? texts::kDone : texts::kNotDone, t.font(12), colour, row));
    }
    _more = new DesktopIconButton(QStringLiteral("more_horiz"), 16, t.iconButtonStyle(), texts::kMore, row);
    _more->setFixedSize(24, 24);
    // The button takes its own clicks, so opening the menu does not also fire onTap. It is handed
    // on so the receiver knows which button was pressed.
    connect(_more, &QAbstractButton::clicked, this, [this] {
        if (_actions.onMore)
            _actions.onMore(_more);
    });
    layout->addWidget(_more);
    return row;
}

QWidget *GlobalSearchResultCard::buildBody(const QString &keyword)
{
    const auto &t = DesktopLayoutTokens::current();
    if (info::isMindMap(*_hit)) {
        // A map without stored content arrives as "{}" and still gets its card; only a set but
        // empty text ends without one.
        const QString content = info::mindMapContent(*_hit);
        if (content.isEmpty())
            return nullptr;
        _body = new MindMapCard(content, _hit->name, info::mindMapTime(*_hit), this);
        return _body;
    }
    const QString text = _hit->description.isEmpty() ? texts::kNoDescription : _hit->description;
    // The placeholder for a missing description also takes this path when there is a keyword. Both
    // branches show at most three lines at size 13 in the muted colour, so a card looks alike with
    // and without a keyword.
    if (!keyword.isEmpty()) {
        SearchTextHighlightWidget::Options options;
        options.keyword = keyword;
        options.text = text;
        options.highlightColor = t.primarySoft(0.35);
        options.normalColor = t.mutedColor();
        options.fontSize = t.fontPx(13);
        options.maxLines = 3;
        options.leadIn = 50;
        _body = new SearchTextHighlightWidget(options, this);
    } else {
        _body = new DesktopTextBlock(DesktopTextBlock::Options(text, t.font(13), t.mutedColor(), 1.4, Qt::AlignLeft, 3),
                                     this);
    }
    // Clicks on the text fall through to the card. The mind map card has returned above and keeps
    // its own mouse events.
    _body->setAttribute(Qt::WA_TransparentForMouseEvents);
    _body->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return _body;
}

QWidget *GlobalSearchResultCard::buildFooter(const std::optional<QString> &tagFilter)
{
    const auto &t = DesktopLayoutTokens::current();
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    const QStringList tags = info::extractTags(*_hit);
    if (!tags.isEmpty()) {
        // The chips sit in a scroll area so that many tags are cut off at its edge instead of
        // widening the card. Its scroll bars are hidden, as they would take room from a strip one
        // chip high.
        auto *scroll = new QScrollArea(row);
        scroll->setFocusPolicy(Qt::NoFocus);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidgetResizable(true);
        scroll->viewport()->setAutoFillBackground(false);
        auto *strip = new QWidget(scroll);
        strip->setAutoFillBackground(false);
        auto *chips = new QHBoxLayout(strip);
        chips->setContentsMargins(0, 0, 0, 0);
        chips->setSpacing(6);
        const FilterChipStyle style = FilterChipStyle::fromTokens(t);
        for (const QString &name : tags) {
            // The chip of the active tag is marked by an exact match: with the filter "Work", a
            // tag "work" stays unmarked.
            auto *chip = new FilterChip(name, tagFilter && *tagFilter == name, style, strip);
            chip->setAccessibleName(name);
            // The name is captured by value, since the loop's reference is gone by the time a chip
            // is clicked.
            connect(chip, &QAbstractButton::clicked, this, [this, name] {
                if (_actions.onTagTap)
                    _actions.onTagTap(name);
            });
            chips->addWidget(chip);
            _chips << chip;
        }
        chips->addStretch(1);
        scroll->setWidget(strip);
        // The scroll area paints its widget's background unless told otherwise.
        strip->setAutoFillBackground(false);
        // Measured after the chips are in the strip, because its size hint comes from them.
        scroll->setFixedHeight(strip->sizeHint().height());
        layout->addWidget(scroll, 1);
    } else {
        // Without tags the stretch takes the scroll area's place and keeps the time at the right
        // edge.
        layout->addStretch(1);
    }
    layout->addWidget(glyphLabel(QStringLiteral("schedule"), 13, t.faintColor(), row));
    layout->addWidget(textLabel(_hit->createTime ? ZoltDateUtils::formatDateTime(_hit->createTime) : texts::kNoTime,
                                t.font(12), t.faintColor(), row));
    return row;
}

void GlobalSearchResultCard::paintEvent(QPaintEvent *)
{
    const auto &t = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool hover = underMouse();
    // Keyboard focus changes the line and hover the fill, so both can show at once.
    p.setPen(QPen(hasKeyboardFocus() ? t.primaryColor() : t.neutralLineColor(hover ? 0.16 : 0.08), 1));
    p.setBrush(hover ? t.neutralSurfaceHoverColor() : t.neutralSurfaceRaisedColor());
    // The half-pixel inset puts the 1-pixel line on whole pixels inside the widget: at a width of
    // 100 it runs from 0.5 to 99.5 and is not clipped.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

} // namespace tavrio

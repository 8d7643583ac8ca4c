/*
 * Builds one search hit as a pressable card: the constructor stacks a header row, then a body and
 * a tag strip where the hit has them, and the card itself paints just its background and outline.
 * Display-only children let mouse events through, so a tap on them reaches the card and becomes
 * openRequested, while the more button and the tag pills take their own clicks and emit
 * menuRequested and tagTapped. The keyword is used during construction and not stored, so a card
 * keeps the highlighting it was made with.
 */
#include "app/view/mobile/search/mobile_search_result_card.h"

#include "app/service/search/search_result.h"
#include "app/utils/zolt_date_utils.h"
#include "app/view/desktop/note/mind_map_card.h"
#include "app/view/desktop/search/global_search_hit_info.h"
#include "app/view/desktop/task/detail/info/wrap_layout.h"
#include "app/view/mobile/search/mobile_search_look.h"
#include "app/view/mobile/search/mobile_search_texts.h"
#include "app/view/mobile/widgets/mobile_icon_box.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_status_pill.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/desktop/search_text_highlight_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavrio {

namespace info = global_search_hit_info;
namespace slook = mobile_search_look;
namespace st = mobile_search_texts;

namespace {

// A small one-colour icon for the line under the name, used beside the time and the completion
// mark.
class HitGlyph final : public QWidget
{
public:
    HitGlyph(const QString &icon, int pixels, QColor colour, QWidget *parent)
        : QWidget(parent), _icon(icon), _pixels(pixels), _colour(colour)
    {
        // Two pixels more than the icon in each direction: 13 gives a 15 × 15 widget.
        setFixedSize(pixels + 2, pixels + 2);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        MobileKitStyle::drawIcon(p, QRectF(rect()), _icon, _pixels, _colour);
    }

private:
    QString _icon;
    int _pixels;
    QColor _colour;
};

// A tag of a hit: primary text on the primary container, one line.
class HitTagPill final : public DesktopPressable
{
public:
    HitTagPill(const QString &tag, QWidget *parent) : DesktopPressable(tag, parent)
    {
        setCursor(Qt::PointingHandCursor);
        const QFontMetrics m(MobileKitStyle::font(12));
        // Text width plus 16 and font height plus 8: a tag measuring 30 by 15 gets a 46 × 23 pill.
        // The font here must stay the one paintEvent draws with, or the text no longer fits the
        // pill.
        setFixedSize(m.horizontalAdvance(tag) + 16, m.height() + 8);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const MobileKitStyle k = MobileKitStyle::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath pill;
        // A radius of half the height turns both ends into half circles.
        pill.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        p.fillPath(pill, k.primaryContainer);
        p.setFont(MobileKitStyle::font(12));
        p.setPen(k.primary);
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

// The tinted box behind a description.
class HitDescriptionBox final : public QWidget
{
public:
    explicit HitDescriptionBox(QWidget *child, QWidget *parent) : QWidget(parent)
    {
        auto *v = new QVBoxLayout(this);
        v->setContentsMargins(10, 8, 10, 8);
        // The layout makes this box the child's parent, so a child created without one, as in
        // buildBody, is owned and deleted with the box.
        v->addWidget(child);
        // Qt passes over a transparent widget together with its children, so this one line also
        // covers the text inside and a tap on the description opens the hit.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const MobileKitStyle k = MobileKitStyle::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()), 8, 8);
        p.fillPath(box, MobileKitStyle::withOpacity(k.surfaceContainerHighest, k.dark ? 0.55 : 0.6));
    }
};

} // namespace

// The base class is initialised before _hit, so the name is read from hit before the pointer is
// moved away. The hit must not be null, as it is dereferenced at once. A hit without a name gets
// kUntitled as its button text, which buildHeader reads back through text().
MobileSearchResultCard::MobileSearchResultCard(Hit hit, const QString &keyword, QWidget *parent)
    : DesktopPressable(hit->name.isEmpty() ? st::kUntitled : hit->name, parent), _hit(std::move(hit))
{
    setCursor(Qt::PointingHandCursor);
    // Vertically the size hint is the least height: a layout may stretch the card but not squeeze
    // its content.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);
    column->addWidget(buildHeader());
    // No widget comes back for a mind map without content; the column then simply has no body row
    // and no gap for one.
    if (QWidget *body = buildBody(keyword))
        column->addWidget(body);
    if (QWidget *tags = buildTags())
        column->addWidget(tags);
    connect(this, &QAbstractButton::clicked, this, &MobileSearchResultCard::openRequested);
}

QWidget *MobileSearchResultCard::buildHeader()
{
    const MobileKitStyle k = MobileKitStyle::current();
    auto *row = new QWidget(this);
    // The row has to take part in mouse handling, since a transparent parent would also keep
    // clicks from the more button inside it. The icon box and the texts are made transparent one
    // by one instead.
    row->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(10);
    const QColor iconColour = slook::typeIconColour(*_hit);
    auto *box = new MobileIconBox(
        {slook::typeIcon(*_hit), iconColour, MobileKitStyle::withOpacity(iconColour, k.dark ? 0.2 : 0.12), 36, 20},
        row);
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    h->addWidget(box, 0, Qt::AlignTop);

    auto *texts = new QWidget(row);
    texts->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *v = new QVBoxLayout(texts);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    auto *nameLine = new QHBoxLayout;
    nameLine->setSpacing(6);
    auto *name = new MobileText(text(), MobileKitStyle::font(15, QFont::DemiBold), k.onSurface, 1, texts);
    name->setObjectName(QStringLiteral("hitName"));
    // Ignored lets the name become narrower than its text, so a long name gives way to the type
    // pill instead of widening the card.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    nameLine->addWidget(name, 1);
    nameLine->addWidget(new MobileStatusPill(_hit->type, slook::typeColour(_hit->type), {}, texts));
    v->addLayout(nameLine);

    auto *meta = new QHBoxLayout;
    meta->setSpacing(4);
    const QColor faint = k.onSurfaceVariant;
    meta->addWidget(new HitGlyph(QStringLiteral("schedule"), 13, faint, texts));
    // A hit without a creation time keeps the clock icon, followed by an empty label.
    auto *time = new QLabel(
        _hit->createTime ? ZoltDateUtils::getDateTimeString(QVariant(*_hit->createTime)) : QString(), texts);
    time->setFont(MobileKitStyle::font(12));
    QPalette palette = time->palette();
    palette.setColor(QPalette::WindowText, faint);
    time->setPalette(palette);
    meta->addWidget(time);
    // There are three cases: no value leaves the mark out, true gives the green check, false the
    // open circle in the error colour.
    if (const auto done = info::completion(*_hit)) {
        const QColor colour = *done ? k.green : k.error;
        meta->addSpacing(8);
        meta->addWidget(new HitGlyph(*done ? QStringLiteral("check_circle") : QStringLiteral("radio_button_unchecked"),
                                     13, colour, texts));
        auto *mark = new QLabel(*done ? st::kDone : st::kNotDone, texts);
        mark->setObjectName(QStringLiteral("completionMark"));
        mark->setFont(MobileKitStyle::font(12));
        QPalette markPalette = mark->palette();
        markPalette.setColor(QPalette::WindowText, colour);
        mark->setPalette(markPalette);
        meta->addWidget(mark);
    }
    meta->addStretch(1);
    v->addLayout(meta);
    h->addWidget(texts, 1);

    auto *more = new MobileIconButton(QStringLiteral("more_vert"), st::kMore, row);
    more->setFixedSize(38, 38);
    // The button itself travels with the signal as the anchor, so the receiver knows which widget
    // the menu belongs to.
    connect(more, &QAbstractButton::clicked, this, [this, more] { Q_EMIT menuRequested(more); });
    _more = more;
    h->addWidget(more, 0, Qt::AlignTop);
    return row;
}

QWidget *MobileSearchResultCard::buildBody(const QString &keyword)
{
    const MobileKitStyle k = MobileKitStyle::current();
    if (info::isMindMap(*_hit)) {
        const QString content = info::mindMapContent(*_hit);
        // Leaving before _body is set keeps body() null for such a card.
        if (content.isEmpty())
            return nullptr;
        auto *card = new MindMapCard(content, _hit->name, info::mindMapTime(*_hit), this);
        card->setMaximumHeight(180);
        card->setAttribute(Qt::WA_TransparentForMouseEvents);
        _body = card;
        return card;
    }
    const QString text = _hit->description.isEmpty() ? st::kNoDescription : _hit->description;
    // A keyword of spaces alone becomes empty here and takes the plain branch, so a blank search
    // highlights nothing.
    const QString needle = keyword.trimmed();
    QWidget *inner = nullptr;
    if (!needle.isEmpty()) {
        SearchTextHighlightWidget::Options options;
        options.keyword = needle;
        options.text = text;
        options.highlightColor = MobileKitStyle::withOpacity(k.primary, 0.3);
        options.normalColor = k.onSurface;
        options.fontSize = 14;
        options.maxLines = 4;
        options.leadIn = 50;
        inner = new SearchTextHighlightWidget(options);
    } else {
        auto *plain = new MobileText(text, MobileKitStyle::font(12), k.onSurfaceVariant, 4);
        plain->setLineHeight(1.55);
        inner = plain;
    }
    inner->setObjectName(QStringLiteral("hitDescription"));
    // As with the name, a long description must not set the width of the card.
    inner->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // body() hands out the text widget itself, not the tinted box around it.
    _body = inner;
    return new HitDescriptionBox(inner, this);
}

QWidget *MobileSearchResultCard::buildTags()
{
    const QStringList tags = info::extractTags(*_hit);
    if (tags.isEmpty())
        return nullptr;
    auto *strip = new QWidget(this);
    auto *wrap = new WrapLayout(strip, 6);
    for (const QString &tag : tags) {
        auto *pill = new HitTagPill(tag, strip);
        // The tag is captured by value, because the list it comes from is gone once this method
        // returns and the click comes later.
        connect(pill, &QAbstractButton::clicked, this, [this, tag] { Q_EMIT tagTapped(tag); });
        wrap->addWidget(pill);
        _pills << pill;
    }
    return strip;
}

void MobileSearchResultCard::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // Moving the path in by half a pixel keeps the 1-wide outline inside the widget and on whole
    // pixels: at a width of 300 the path runs from 0.5 to 299.5 and the stroke covers 0 to 300.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    const ControlState state = controlState();
    p.fillPath(card, MobileKitStyle::withOpacity(k.surface, 0.98));
    // The pressed tint is translucent and has to come after the background, which would otherwise
    // cover it.
    if (state.pressed)
        p.fillPath(card, MobileKitStyle::withOpacity(k.onSurface, 0.06));
    p.strokePath(card, QPen(hasKeyboardFocus() ? k.primary : k.outlineVariant, 1));
}

} // namespace tavrio

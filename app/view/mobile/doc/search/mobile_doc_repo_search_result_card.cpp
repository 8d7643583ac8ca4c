/*
 * Draws one search hit as a card with a header, an optional body, optional tags and a time. The
 * constructor builds the parts once from the shared, read-only hit, so a changed hit needs a new
 * card. The card is itself the button for opening the hit: its passive children let the mouse
 * through, while the menu button and the tag pills take their own clicks. The card only emits
 * signals and leaves the action to its owner.
 */
#include "app/view/mobile/doc/search/mobile_doc_repo_search_result_card.h"

#include "app/service/search/doc_search_result.h"
#include "app/utils/zolt_date_utils.h"
#include "app/view/desktop/note/mind_map_card.h"
#include "app/view/desktop/search/global_search_hit_info.h"
#include "app/view/desktop/task/detail/info/wrap_layout.h"
#include "app/view/mobile/doc/repo/mobile_doc_pill_chip.h"
#include "app/view/mobile/search/mobile_search_look.h"
#include "app/view/mobile/search/mobile_search_texts.h"
#include "app/view/mobile/widgets/mobile_icon_box.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_status_pill.h"
#include "app/view/mobile/widgets/mobile_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavrio {

namespace info = global_search_hit_info;
namespace st = mobile_search_texts;

namespace {

class CardGlyph final : public QWidget
{
public:
    CardGlyph(const QString &icon, int pixels, QWidget *parent = nullptr)
        : QWidget(parent), _icon(icon), _pixels(pixels)
    {
        setFixedSize(pixels + 2, pixels + 2);
        // Lets a press on the icon reach the widget beneath, so that the glyph leaves no dead spot
        // on the card.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        MobileKitStyle::drawIcon(p, QRectF(rect()), _icon, _pixels, MobileKitStyle::current().onSurfaceVariant);
    }

private:
    QString _icon;
    int _pixels;
};

} // namespace

// The hit must not be null, as it is dereferenced at once. The base class is initialised first and
// reads hit->name before the pointer is moved; from then on only _hit may be used, which is why
// isMindMap() gets *_hit.
MobileDocRepoSearchResultCard::MobileDocRepoSearchResultCard(Hit hit, QWidget *parent)
    : DesktopPressable(hit->name.isEmpty() ? st::kUntitled : hit->name, parent), _hit(std::move(hit)),
      _mind(info::isMindMap(*_hit))
{
    setObjectName(QStringLiteral("docRepoSearchCard"));
    setAccessibleName(text());
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 8, 12);
    column->setSpacing(10);
    column->addWidget(buildHeader());
    // A null result means there is nothing to show. The part is then left out altogether, so the
    // column gets no empty row and no extra spacing.
    if (QWidget *body = buildBody())
        column->addWidget(body);
    if (QWidget *tags = buildTags())
        column->addWidget(tags);
    column->addWidget(buildTime());
    // The card's own click opens the hit; it is not reached by taps on the menu button or a pill.
    connect(this, &QAbstractButton::clicked, this, &MobileDocRepoSearchResultCard::openRequested);
}

QWidget *MobileDocRepoSearchResultCard::buildHeader()
{
    const MobileKitStyle k = MobileKitStyle::current();
    auto *row = new QWidget(this);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(10);
    // One colour serves both the icon and its box, which uses it at 15 percent opacity, so the two
    // match for either kind of hit.
    const QColor colour = _mind ? mobile_search_look::secondary() : k.green;
    auto *box = new MobileIconBox({_mind ? QStringLiteral("account_tree") : QStringLiteral("description"),
                                   MobileRole(colour), MobileRole(MobileKitStyle::withOpacity(colour, 0.15)), 36, 20},
                                  row);
    // The box, the name and the pill are made transparent to the mouse so that tapping them counts
    // as tapping the card.
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    h->addWidget(box, 0, Qt::AlignVCenter);
    auto *name = new MobileText(text(), MobileKitStyle::font(16, QFont::DemiBold), &MobileKitStyle::onSurface, 1, row);
    name->setObjectName(QStringLiteral("hitName"));
    // An ignored width hint keeps a long name from widening the card. The stretch factor gives the
    // name whatever the icon, pill and button leave over.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    h->addWidget(name, 1, Qt::AlignVCenter);
    auto *pill = new MobileStatusPill(_hit->type, k.green, {}, row);
    pill->setAttribute(Qt::WA_TransparentForMouseEvents);
    h->addWidget(pill, 0, Qt::AlignVCenter);
    auto *more = new MobileIconButton(QStringLiteral("more_horiz"), st::kMore, row);
    more->setFixedSize(36, 36);
    // Left open to the mouse, unlike its neighbours, so a tap here asks for the menu and does not
    // open the hit.
    connect(more, &QAbstractButton::clicked, this, &MobileDocRepoSearchResultCard::menuRequested);
    _more = more;
    h->addWidget(more, 0, Qt::AlignVCenter);
    return row;
}

QWidget *MobileDocRepoSearchResultCard::buildBody()
{
    if (_mind) {
        const QString content = info::mindMapContent(*_hit);
        // A mind map without content gets no body at all; its description is not used instead.
        if (content.isEmpty())
            return nullptr;
        auto *card = new MindMapCard(content, _hit->name, info::mindMapTime(*_hit), this);
        card->setObjectName(QStringLiteral("hitMindMap"));
        // Caps the preview so that a large map cannot push the tags and the time far down.
        card->setMaximumHeight(180);
        card->setAttribute(Qt::WA_TransparentForMouseEvents);
        _body = card;
        return card;
    }
    const QString description = _hit->description;
    // The placeholder text for "no description" counts as none, so it is not printed as if it were
    // real content.
    if (description.isEmpty() || description == st::kNoDescription)
        return nullptr;
    auto *text = new MobileText(description, MobileKitStyle::font(14), &MobileKitStyle::onSurfaceVariant, 4, this);
    text->setObjectName(QStringLiteral("hitDescription"));
    text->setLineHeight(1.5);
    // As with the name, the text takes the width it is given and does not force the card wider.
    text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    _body = text;
    return text;
}

QWidget *MobileDocRepoSearchResultCard::buildTags()
{
    const QStringList tags = info::extractTags(*_hit);
    if (tags.isEmpty())
        return nullptr;
    auto *strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("hitTags"));
    auto *wrap = new WrapLayout(strip, 6);
    for (const QString &tag : tags) {
        auto *pill = new MobileDocPillChip(tag, 11, QFont::DemiBold, strip);
        // The tag is copied into the handler because the local list is gone once this method
        // returns.
        connect(pill, &QAbstractButton::clicked, this, [this, tag] { Q_EMIT tagTapped(tag); });
        wrap->addWidget(pill);
        _pills << pill;
    }
    return strip;
}

QWidget *MobileDocRepoSearchResultCard::buildTime()
{
    auto *row = new QWidget(this);
    // Set on the row, this covers its children too, so the glyph and the text need no attribute
    // for it.
    row->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    h->addWidget(new CardGlyph(QStringLiteral("schedule"), 13, row));
    // A hit without a creation time keeps the row and its clock icon but shows an empty text.
    auto *time = new MobileText(_hit->createTime ? ZoltDateUtils::getDateTimeString(QVariant(*_hit->createTime))
                                                 : QString(),
                                MobileKitStyle::font(12), &MobileKitStyle::onSurfaceVariant, 1, row);
    time->setObjectName(QStringLiteral("hitTime"));
    h->addWidget(time, 1);
    return row;
}

void MobileDocRepoSearchResultCard::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The half-pixel inset keeps the 1-pixel border inside the widget.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    p.fillPath(card, MobileKitStyle::withOpacity(k.surface, 0.98));
    // Hover, press or keyboard focus lays a 6 percent tint over the surface. It goes between the
    // fill and the border, since an earlier tint would be covered by the nearly opaque surface and
    // a later one would colour the border.
    if (controlState().interacting() || hasKeyboardFocus())
        p.fillPath(card, MobileKitStyle::withOpacity(k.primary, 0.06));
    p.strokePath(card, QPen(k.outlineVariant, 1));
}

} // namespace tavrio

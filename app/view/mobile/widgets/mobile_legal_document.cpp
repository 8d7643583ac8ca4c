/*
 * Builds a whole text page in its constructor and leaves its content unchanged afterwards. The
 * title, the date and the sections are stacked in one column, the column goes into a glass card,
 * and the card into a scroll area. The top bar sits above that scroll area, so it stays in place
 * while the text moves, and its back button pops the web router.
 */
#include "app/view/mobile/widgets/mobile_legal_document.h"

#include "app/route/app_router.h"
#include "app/view/mobile/widgets/mobile_glass_card.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/view/mobile/widgets/mobile_top_bar.h"
#include "app/widgets/container/background_container.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio {

namespace {

QWidget *section(const MobileLegalDocument::Section &s)
{
    auto *box = new QWidget;
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    v->addWidget(new MobileText(s.heading, MobileKitStyle::font(16, QFont::DemiBold), &MobileKitStyle::onSurface, 0));
    // Lists break at the item lines the text holds.
    QString text = s.body;
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    auto *body = new MobileText(text, MobileKitStyle::font(14), MobileRole(&MobileKitStyle::onSurface, 0.8), 0);
    // At a font size of 14 pixels each line takes ceil(14 × 1.6) = 23 pixels.
    body->setLineHeight(1.6);
    v->addWidget(body);
    return box;
}

} // namespace

MobileLegalDocument::MobileLegalDocument(const QString &title, const QList<Section> &sections, QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(title);
    _bar = new MobileTopBar({title, {}, 17, [] { Routes::webRouter().pop(); }, {}, nullptr, true});

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new MobileText(title, MobileKitStyle::font(22, QFont::DemiBold), &MobileKitStyle::onSurface, 0));
    column->addSpacing(16);
    column->addWidget(
        new MobileText(kLastUpdated, MobileKitStyle::font(12), MobileRole(&MobileKitStyle::onSurface, 0.6), 0));
    column->addSpacing(24);
    for (qsizetype i = 0; i < sections.size(); ++i) {
        // The gap goes only between sections: three sections get two gaps, and none is left below
        // the last.
        if (i > 0)
            column->addSpacing(16);
        column->addWidget(section(sections[i]));
    }

    auto *inner = new QWidget;
    auto *v = new QVBoxLayout(inner);
    v->setContentsMargins(16, 16, 16, 16);
    v->addWidget(new MobileGlassCard(content, {16, 16, 16, 16}));
    // Takes the spare height when the text is short, so the card stays at the top instead of
    // stretching.
    v->addStretch(1);

    _scroll = new QScrollArea;
    _scroll->setFrameShape(QFrame::NoFrame);
    // Ties the inner widget to the viewport's width, which is what makes the long texts wrap.
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setWidget(inner);
    _scroll->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget(), which turns background filling on for the widget it is given; set
    // earlier, it would be undone.
    inner->setAutoFillBackground(false);

    auto *frame = new QWidget;
    auto *page = new QVBoxLayout(frame);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(_bar);
    page->addWidget(_scroll, 1);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new BackgroundContainer(frame));
}

} // namespace tavrio

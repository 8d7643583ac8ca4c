/*
 * Shows one log row as a full page: a top bar that stays put above a scrolling column of cards.
 * The constructor builds everything once from the page's own row; detailText makes the labels,
 * detailEntry pairs a name with a value, and LogDetailCard frames the result. Cards, badge and
 * icon read their colours at each paint, while the labels keep the colours they were built with.
 */
#include "app/view/mobile/settings/logs/mobile_log_detail_page.h"

#include "app/view/desktop/settings/logs/models/log_level_style.h"
#include "app/view/mobile/settings/logs/mobile_full_screen_host.h"
#include "app/view/mobile/settings/logs/mobile_log_level_look.h"
#include "app/view/mobile/settings/logs/mobile_logs_texts.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_top_bar.h"
#include "app/widgets/container/background_container.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio {

namespace llook = mobile_log_level_look;
namespace lt = mobile_logs_texts;

namespace {

// Makes a label without a parent; the layout it is added to gives it one. The text is forced to
// plain, so a message with angle brackets shows as written instead of being taken for markup.
QLabel *detailText(const QString &value, const QFont &font, const QColor &colour, bool selectable = false)
{
    auto *l = new QLabel(value);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setFont(font);
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, colour);
    l->setPalette(palette);
    if (selectable)
        l->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return l;
}

// A card of the detail page: its title over its content.
class LogDetailCard final : public QWidget
{
public:
    // Adding content to the layout makes it a child of the card, which owns it from then on. An
    // empty title adds no heading, as for the card of level, time and module.
    LogDetailCard(const QString &title, QWidget *content)
    {
        const MobileKitStyle k = MobileKitStyle::current();
        auto *v = new QVBoxLayout(this);
        v->setContentsMargins(14, 12, 14, 14);
        v->setSpacing(8);
        if (!title.isEmpty())
            v->addWidget(detailText(title, MobileKitStyle::font(13, QFont::DemiBold), k.onSurfaceVariant));
        v->addWidget(content);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const MobileKitStyle k = MobileKitStyle::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath card;
        // Inset by half the pen's width so the 1-pixel outline stays inside the widget: at 100
        // wide the path runs from 0.5 to 99.5 and the stroke covers 0 to 100.
        card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        p.fillPath(card, MobileKitStyle::withOpacity(k.surface, 0.98));
        p.strokePath(card, QPen(k.outlineVariant, 1));
    }
};

// A level's label on a pill tinted with its colour. The size is set once from the label, so the
// font measured in the constructor and the one painted must stay the same.
class LogLevelBadge final : public QWidget
{
public:
    explicit LogLevelBadge(local_store::LogLevel level) : _level(level)
    {
        const QFontMetrics m(MobileKitStyle::font(12, QFont::DemiBold));
        // Leaves 8 pixels at each side and 3 above and below: a label 30 by 15 gives a badge of 46
        // by 21.
        setFixedSize(m.horizontalAdvance(llook::detailLabel(level)) + 16, m.height() + 6);
        // The label is painted, not held by a child widget, so assistive tools get it from here.
        setAccessibleName(llook::detailLabel(level));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QColor colour = llook::colour(_level);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath pill;
        pill.addRoundedRect(QRectF(rect()), 6, 6);
        p.fillPath(pill, MobileKitStyle::withOpacity(colour, 0.1));
        p.setFont(MobileKitStyle::font(12, QFont::DemiBold));
        p.setPen(colour);
        p.drawText(rect(), Qt::AlignCenter, llook::detailLabel(_level));
    }

private:
    local_store::LogLevel _level;
};

class LogLevelIcon final : public QWidget
{
public:
    explicit LogLevelIcon(local_store::LogLevel level) : _level(level) { setFixedSize(40, 40); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        MobileKitStyle::drawIcon(p, QRectF(rect()), llook::detailIcon(_level), 22, llook::colour(_level));
    }

private:
    local_store::LogLevel _level;
};

QWidget *detailEntry(const QString &label, QWidget *value)
{
    auto *line = new QWidget;
    auto *h = new QHBoxLayout(line);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(12);
    auto *name = detailText(label, MobileKitStyle::font(13), MobileKitStyle::current().onSurfaceVariant);
    // The fixed name column lines the values up: each starts at 52, 40 for the name and 12 of
    // spacing.
    name->setFixedWidth(40);
    h->addWidget(name);
    h->addWidget(value, 1, Qt::AlignLeft | Qt::AlignVCenter);
    return line;
}

} // namespace

MobileLogDetailPage::MobileLogDetailPage(local_store::SystemLog row, QWidget *parent)
    : QWidget(parent), _row(std::move(row))
{
    setObjectName(QStringLiteral("mobileLogDetailPage"));
    const MobileKitStyle k = MobileKitStyle::current();
    // The bar's callback holds a guarded pointer, which turns null if the page is destroyed.
    QPointer<MobileLogDetailPage> self(this);
    _bar = new MobileTopBar({lt::kDetailTitle,
                             {},
                             17,
                             [self] {
        // The host is looked up on the press because push takes a finished page, so there is none
        // yet while this runs. Without a host the press does nothing.
        if (auto *host = self ? MobileFullScreenHost::of(self) : nullptr)
            host->close();
                             },
                             {new LogLevelIcon(_row.level)}});

    auto *body = new QWidget;
    body->setAutoFillBackground(false);
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(12, 12, 12, 24);
    v->setSpacing(12);

    auto *facts = new QWidget;
    auto *fv = new QVBoxLayout(facts);
    fv->setContentsMargins(0, 0, 0, 0);
    fv->setSpacing(10);
    fv->addWidget(detailEntry(lt::kLevel, new LogLevelBadge(_row.level)));
    auto *time = detailText(log_level_style::time(_row, QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                            MobileKitStyle::font(14), k.onSurface);
    time->setWordWrap(false);
    fv->addWidget(detailEntry(lt::kTime, time));
    // A missing module and an empty one count alike: no line is added and moduleEntry() stays
    // null, so its callers must check.
    if (_row.module && !_row.module->isEmpty()) {
        auto *module = detailText(*_row.module, MobileKitStyle::font(14), k.onSurface);
        module->setWordWrap(false);
        _module = detailEntry(lt::kModule, module);
        fv->addWidget(_module);
    }
    v->addWidget(new LogDetailCard({}, facts));

    auto *message = detailText(_row.message, MobileKitStyle::font(14), k.onSurface, true);
    message->setObjectName(QStringLiteral("logDetailMessage"));
    _message = message;
    v->addWidget(new LogDetailCard(lt::kMessage, message));

    // Without a trace there is no card and stackText() stays null.
    if (_row.stackTrace && !_row.stackTrace->isEmpty()) {
        // A fixed-width font keeps the trace's indentation and columns aligned.
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPixelSize(12);
        auto *stack = detailText(*_row.stackTrace, mono, k.onSurface, true);
        stack->setObjectName(QStringLiteral("logDetailStack"));
        _stack = stack;
        v->addWidget(new LogDetailCard(lt::kStack, stack));
    }
    // Takes up the spare height, so short logs keep their cards at the top.
    v->addStretch(1);

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The body follows the viewport's width, which makes long text wrap; the horizontal scroll bar
    // can then stay off.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(body);
    // setWidget turns the background fill on again, so it has to be switched off after that call
    // too.
    body->setAutoFillBackground(false);

    auto *frame = new QWidget;
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The bar sits outside the scroll area and so does not move with the cards.
    column->addWidget(_bar);
    column->addWidget(scroll, 1);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new BackgroundContainer(frame));
}

} // namespace tavrio

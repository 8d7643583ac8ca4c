/*
 * Lays out the mobile settings as titled cards of rows and links each control to the controller.
 * build() makes the switch, drop-down and sliders first, hands them to the rows and registers
 * those rows, so that rebuild() can find them again by title. A change goes to the controller,
 * which stores it and triggers rebuild(), and that writes the values back into the controls with
 * signals blocked where a handler would otherwise store them again. The trailing widget of the
 * update row is exchanged only when its state changes.
 */
#include "app/view/mobile/settings/mobile_settings_page.h"

#include "app/route/app_router.h"
#include "app/view/desktop/settings/blocks/settings_drop_down.h"
#include "app/view/desktop/settings/blocks/settings_switch.h"
#include "app/view/mobile/settings/mobile_settings_row.h"
#include "app/view/mobile/settings/mobile_settings_texts.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_spinner.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/view/mobile/widgets/mobile_top_bar.h"
#include "app/widgets/container/background_container.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace tavrio {

namespace t = mobile_settings_texts;

namespace {

// The capsule beside "检查更新" when a newer version is known.
class UpdateBadge final : public QWidget
{
public:
    // The size is fixed from the text: 14 pixels of extra width leave 7 on each side, and 6 of
    // extra height leave 3 above and below.
    UpdateBadge()
    {
        setAccessibleName(t::newVersion);
        setObjectName(QStringLiteral("settingsUpdateBadge"));
        const QFontMetrics m(font10());
        setFixedSize(m.horizontalAdvance(t::newVersion) + 14, m.height() + 6);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const MobileKitStyle k = MobileKitStyle::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath pill;
        // A radius of half the height makes both ends full half circles.
        pill.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        p.fillPath(pill, k.error);
        p.setFont(font10());
        p.setPen(k.onError);
        p.drawText(rect(), Qt::AlignCenter, t::newVersion);
    }

private:
    // Measuring and painting share this font; with two different ones the text could outgrow the
    // fixed size.
    static QFont font10() { return MobileKitStyle::font(10, QFont::DemiBold); }
};

// A card of rows: surface fill, hairline border, radius 8.
class SettingsCard final : public QWidget
{
public:
    // Adding the rows to the layout makes them children of the card, which then owns them.
    explicit SettingsCard(const QList<QWidget *> &rows)
    {
        auto *v = new QVBoxLayout(this);
        v->setContentsMargins(6, 6, 6, 6);
        v->setSpacing(4);
        for (QWidget *row : rows)
            v->addWidget(row);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const MobileKitStyle k = MobileKitStyle::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath card;
        // A one pixel pen is centred on its path, so the half pixel inset puts the whole line
        // inside the widget; without it the outer half would be cut off and the border blurred.
        card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        p.fillPath(card, k.surface);
        p.setPen(QPen(k.outlineVariant, 1));
        p.drawPath(card);
    }
};

} // namespace

MobileSettingsPage::MobileSettingsPage(MobileSettingsController *controller, QWidget *parent)
    : MvcView(controller, {}, parent)
{
    setObjectName(QStringLiteral("mobileSettingsPage"));
    // Called from this constructor and not from the base, where virtual calls would not yet reach
    // the overrides below.
    initialize();
}

// Finds a row by its visible title, the first match winning, so titles have to be unique across
// the page. Returns null for an unknown title, which rebuild() does not test for: a row it updates
// must exist under the same text.
MobileSettingsRow *MobileSettingsPage::row(const QString &title) const
{
    for (MobileSettingsRow *r : _rows) {
        if (r->text() == title)
            return r;
    }
    return nullptr;
}

// Puts a heading over a card and returns both in one widget. The rows are also recorded in _rows,
// without which row() would not find them.
QWidget *MobileSettingsPage::section(const QString &label, QList<QWidget *> rows)
{
    auto *box = new QWidget;
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 4);
    v->setSpacing(0);
    auto *heading = new MobileText(label, MobileKitStyle::font(12, QFont::DemiBold), &MobileKitStyle::onSurfaceVariant,
                                   1);
    auto *h = new QHBoxLayout;
    h->setContentsMargins(2, 10, 2, 8);
    h->addWidget(heading);
    v->addLayout(h);
    v->addWidget(new SettingsCard(rows));
    for (QWidget *w : rows) {
        // Widgets of other types may be part of a card too; they are shown but not registered.
        if (auto *r = qobject_cast<MobileSettingsRow *>(w))
            _rows << r;
    }
    return box;
}

// Makes a slider and the label for its number, which is handed back through `valueLabel` and must
// be placed by the caller. `update` receives each new value.
QSlider *MobileSettingsPage::slider(int value, const QString &name, QLabel **valueLabel,
                                    std::function<void(int)> update)
{
    auto *s = new QSlider(Qt::Horizontal);
    s->setRange(MobileSettingsController::kMinInterval, MobileSettingsController::kMaxInterval);
    s->setSingleStep(1);
    s->setPageStep(5);
    // A stored value can lie outside the range, so the handle is clamped while the label shows the
    // real number: 90 puts the handle at 60 and the label at "90".
    s->setValue(qBound(MobileSettingsController::kMinInterval, value, MobileSettingsController::kMaxInterval));
    s->setAccessibleName(name);
    s->setFocusPolicy(Qt::StrongFocus);
    auto *label = new QLabel(QString::number(value));
    label->setFixedWidth(42);
    label->setFont(MobileKitStyle::font(12, QFont::DemiBold));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, MobileKitStyle::current().onSurfaceVariant);
    label->setPalette(pal);
    *valueLabel = label;
    // Connected after setValue() above, so placing the handle does not write the value back to the
    // configuration. Sliders track by default, so a drag calls `update` for each value it passes,
    // not just at the end.
    connect(s, &QSlider::valueChanged, this, [s, update](int v) {
        s->setToolTip(QString::number(v));
        update(v);
    });
    return s;
}

void MobileSettingsPage::build()
{
    MobileSettingsController *c = controller();
    _bar = new MobileTopBar({t::title, t::subtitle, 17, [] { Routes::webRouter().pop(); }, {}});

    // The switch gets its state in the constructor, before toggled is connected, so building the
    // page stores nothing.
    _switch = new SettingsSwitch(c->openLastPage);
    _switch->setAccessibleName(t::openLastPage);
    connect(_switch, &QAbstractButton::toggled, this, [this](bool on) { controller()->updateOpenLastPage(on); });
    // Each pair is the shown name and the stored code. The codes have to agree with those
    // languageName() knows, as the row's subtitle comes from there.
    _language = new SettingsDropDown({{QStringLiteral("简体中文"), QStringLiteral("zh_CN")},
                                      {QStringLiteral("繁体中文"), QStringLiteral("zh_TW")},
                                      {QStringLiteral("English"), QStringLiteral("en_US")}});
    _language->setAccessibleName(t::language);
    _language->setCurrentValue(c->language);
    connect(_language, &SettingsDropDown::activated, this,
            [this](const QString &code) { controller()->updateLanguage(code); });

    // Sets the number to the left of its slider, which takes all remaining width; the label's
    // fixed width keeps the slider from shifting between one and two digits.
    auto sliderBelow = [](QLabel *value, QSlider *s) {
        auto *line = new QWidget;
        auto *h = new QHBoxLayout(line);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(0);
        h->addWidget(value);
        h->addWidget(s, 1);
        return line;
    };
    // These calls also assign the two value labels, which sliderBelow() needs further down, so
    // they have to come before the sync section.
    _realTime = slider(c->realTimeInterval, t::realTime, &_realTimeValue,
                       [this](int v) { controller()->updateRealTimeInterval(v); });
    _scheduled = slider(c->scheduledInterval, t::scheduled, &_scheduledValue,
                        [this](int v) { controller()->updateScheduledInterval(v); });

    QPointer<MobileSettingsPage> self(this);
    // Wraps a function of controller and page into a callback without arguments. It holds only a
    // guarded pointer, so a tap handled after the page is gone does nothing.
    auto act = [self](auto fn) {
        return [self, fn] {
            if (self)
                fn(self->controller(), self.data());
        };
    };
    auto *inner = new QWidget;
    auto *v = new QVBoxLayout(inner);
    v->setContentsMargins(10, 8, 10, 24);
    v->setSpacing(0);
    v->addWidget(
        section(t::appearance,
                {new MobileSettingsRow({QStringLiteral("palette"), t::colourTheme, c->themeSummary(), nullptr,
                                        act([](auto *ctl, QWidget *page) { ctl->openThemeSheet(page); })}),
                 new MobileSettingsRow({QStringLiteral("format_size"), t::themeSize,
                                        MobileSettingsController::fontSizeSummary(c->fontSize), nullptr,
                                        act([](auto *ctl, QWidget *page) { ctl->openThemeSheet(page, true); })})}));
    // A tap on the first row changes the controller's value, not the switch; rebuild() then moves
    // the switch with its signals blocked, so one tap is stored once. A tap on the switch itself
    // goes through toggled instead.
    v->addWidget(section(
        t::general,
        {new MobileSettingsRow({QStringLiteral("launch"), t::openLastPage, t::openLastPageHint, _switch,
                                act([](auto *ctl, QWidget *) { ctl->updateOpenLastPage(!ctl->openLastPage); })}),
         new MobileSettingsRow({QStringLiteral("language"), t::language,
                                MobileSettingsController::languageName(c->language), _language})}));
    // These rows have no tap action; the empty braces fill its place, and the slider line goes
    // under the text.
    v->addWidget(section(t::sync, {new MobileSettingsRow({QStringLiteral("sync"),
                                                          t::realTime,
                                                          QString::number(c->realTimeInterval) + t::seconds,
                                                          nullptr,
                                                          {},
                                                          sliderBelow(_realTimeValue, _realTime)}),
                                   new MobileSettingsRow({QStringLiteral("schedule"),
                                                          t::scheduled,
                                                          QString::number(c->scheduledInterval) + t::minutes,
                                                          nullptr,
                                                          {},
                                                          sliderBelow(_scheduledValue, _scheduled)})}));
    v->addWidget(section(
        t::ai, {new MobileSettingsRow({QStringLiteral("auto_awesome"), t::aiConfig, t::aiConfigHint, nullptr,
                                       act([](auto *ctl, QWidget *page) { ctl->navigateToAIConfig(page); })})}));
    v->addWidget(
        section(t::logs, {new MobileSettingsRow({QStringLiteral("article"), t::systemLog, t::systemLogHint, nullptr,
                                                 act([](auto *ctl, QWidget *page) { ctl->navigateToLogs(page); })})}));
    // A widget of no width fills the trailing place until rebuild() puts a spinner or badge there.
    _updateStatus = new QWidget;
    _updateStatus->setFixedWidth(0);
    // The check is a coroutine whose task is dropped here; its progress comes back through the
    // controller's flag and rebuild(), not through this callback.
    v->addWidget(
        section(t::about, {new MobileSettingsRow({QStringLiteral("system_update"), t::checkUpdate,
                                                  c->hasUpdate() ? t::updateFound : t::upToDate, _updateStatus,
                                                  act([](auto *ctl, QWidget *page) { ctl->checkForUpdate(page); })})}));
    v->addWidget(
        section(t::privacy, {new MobileSettingsRow({QStringLiteral("delete"), t::clearCache, t::clearCacheHint, nullptr,
                                                    act([](auto *ctl, QWidget *) { ctl->clearCache(); })})}));
    v->addWidget(
        section(t::legal,
                {new MobileSettingsRow({QStringLiteral("privacy_tip"), t::privacyPolicy, t::privacyPolicyHint, nullptr,
                                        act([](auto *ctl, QWidget *page) { ctl->navigateToPrivacy(page); })}),
                 new MobileSettingsRow({QStringLiteral("description"), t::terms, t::termsHint, nullptr,
                                        act([](auto *ctl, QWidget *page) { ctl->navigateToTerms(page); })})}));
    v->addStretch(1);

    _scroll = new QScrollArea;
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A phone shows no scroll bar; the wheel and drags still scroll.
    _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setWidget(inner);
    _scroll->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget(), which switches the background fill on for the widget it takes.
    // Together with the viewport's setting above, it lets the background container show through.
    inner->setAutoFillBackground(false);

    auto *frame = new QWidget;
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_bar);
    column->addWidget(_scroll, 1);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new BackgroundContainer(frame));
    // Comes last because it looks up rows by title and uses every control; with a section still to
    // be added, row() would return null and be dereferenced.
    rebuild();
}

// Returns a new widget on each call, so it is meant for a change of state and not for every
// refresh. A running check wins over a known update: the spinner replaces the badge until the
// check is over.
QWidget *MobileSettingsPage::updateTrailing() const
{
    if (controller()->isCheckingUpdate)
        return new MobileSpinner(18);
    if (controller()->hasUpdate())
        return new UpdateBadge;
    auto *none = new QWidget;
    none->setFixedWidth(0);
    return none;
}

// Copies the controller's values into the existing rows and controls, creating nothing but the
// update row's trailing widget. It can be run any number of times.
void MobileSettingsPage::rebuild()
{
    MobileSettingsController *c = controller();
    row(t::colourTheme)->setSubtitle(c->themeSummary());
    row(t::themeSize)->setSubtitle(MobileSettingsController::fontSizeSummary(c->fontSize));
    row(t::language)->setSubtitle(MobileSettingsController::languageName(c->language));
    row(t::realTime)->setSubtitle(QString::number(c->realTimeInterval) + t::seconds);
    row(t::scheduled)->setSubtitle(QString::number(c->scheduledInterval) + t::minutes);
    row(t::checkUpdate)->setSubtitle(c->hasUpdate() ? t::updateFound : t::upToDate);
    {
        // Without the blockers, setting a control would run its handler, which stores the value
        // and asks for another rebuild. It would also damage data: for a stored interval of 90 the
        // handle goes to 60, and the handler would write 60 over it. The inner scope ends the
        // blocking right after the three controls are set.
        const QSignalBlocker a(_switch), b(_realTime), d(_scheduled);
        _switch->setOn(c->openLastPage);
        _realTime->setValue(qBound(MobileSettingsController::kMinInterval, c->realTimeInterval,
                                   MobileSettingsController::kMaxInterval));
        _scheduled->setValue(qBound(MobileSettingsController::kMinInterval, c->scheduledInterval,
                                    MobileSettingsController::kMaxInterval));
    }
    _language->setCurrentValue(c->language);
    // Set here because the blocked sliders report nothing, and taken from the controller so that a
    // value outside the slider's range is shown as it is.
    _realTimeValue->setText(QString::number(c->realTimeInterval));
    _scheduledValue->setText(QString::number(c->scheduledInterval));
    // 1 means a check is running, 2 that an update is known, 0 neither. With an update known, a
    // tap takes the row from 2 to 1 and, if the update still stands afterwards, back to 2.
    const int state = c->isCheckingUpdate ? 1 : c->hasUpdate() ? 2 : 0;
    // Other settings refresh the page too, and a slider drag does so many times; without this test
    // each pass would make a new widget and start the spinner over.
    if (state != _updateState) {
        _updateState = state;
        _updateStatus = updateTrailing();
        row(t::checkUpdate)->setTrailing(_updateStatus);
    }
}

} // namespace tavrio

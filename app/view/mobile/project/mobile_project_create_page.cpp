/*
 * Builds the create form, keeps the controller's texts in step with the fields and reports how the
 * page ended. Both buttons run save, which waits for the controller and finishes the page only on
 * success; the back button finishes it with false. The closed signal carries the result to open,
 * which waits for it. The _finished flag lets it go out once, whether the page is finished or
 * simply destroyed.
 */
#include "app/view/mobile/project/mobile_project_create_page.h"

#include "app/service/nav/global_route_history_service.h"
#include "app/theme/theme_notifier.h"
#include "app/view/mobile/project/mobile_project_form_field.h"
#include "app/view/mobile/project/mobile_project_page_kit.h"
#include "app/view/mobile/project/mobile_project_texts.h"
#include "app/view/mobile/settings/logs/mobile_full_screen_host.h"
#include "app/view/mobile/widgets/mobile_filled_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_surface_card.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/view/mobile/widgets/mobile_top_bar.h"
#include "app/view/mobile/widgets/page_ended.h"
#include "app/widgets/container/background_container.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrio {

using namespace mobile_project_texts;
namespace field = mobile_project_form_field;
namespace kit = mobile_project_page_kit;

MobileProjectCreatePage::MobileProjectCreatePage(MobileProjectCreateController *controller, QWidget *parent)
    : MvcView(controller, {}, parent)
{
    setObjectName(QStringLiteral("mobileProjectCreatePage"));
    setAccessibleName(kCreateTitle);
    initialize();
}

// A page destroyed without finish still answers false; otherwise the coroutine waiting in open
// would get no answer from closed.
MobileProjectCreatePage::~MobileProjectCreatePage()
{
    if (!_finished) {
        _finished = true;
        Q_EMIT closed(false);
    }
}

QCoro::Task<bool> MobileProjectCreatePage::open(QWidget *context)
{
    QPointer<MobileProjectCreatePage> page = new MobileProjectCreatePage(new MobileProjectCreateController);
    // A page the host did not take has no other owner here, so it is deleted by hand.
    if (!MobileFullScreenHost::push(context, page)) {
        delete page.data();
        co_return false;
    }
    // Suspends until closed fires. The connection uses qApp as its context, so it does not depend
    // on the lifetime of the widget that opened the page.
    const QVariant created = co_await PageEnded(page.data(), [](QObject *p, auto end) {
        QObject::connect(static_cast<MobileProjectCreatePage *>(p), &MobileProjectCreatePage::closed, qApp,
                         [end](bool value) { end(value); });
    });
    co_return created.toBool();
}

void MobileProjectCreatePage::build()
{
    QPointer<MobileProjectCreatePage> self(this);
    QVBoxLayout *column = kit::pageColumn(this);

    _save = new MobileFilledButton(kSave);
    _save->setFixedHeight(34);
    _save->setAccessibleName(kSave);
    connect(_save, &QAbstractButton::clicked, this, [self] {
        if (self)
            self->save();
    });
    auto *saveBox = new QWidget;
    auto *saveRow = new QHBoxLayout(saveBox);
    saveRow->setContentsMargins(0, 0, 8, 0);
    saveRow->addWidget(_save);
    _bar = new MobileTopBar({kCreateTitle,
                             {},
                             17,
                             [self] {
        if (self)
            self->finish(false);
                             },
                             {saveBox}});
    column->addWidget(_bar);

    auto *form = new QWidget;
    form->setAutoFillBackground(false);
    auto *fields = new QVBoxLayout(form);
    fields->setContentsMargins(20, 20, 20, 20);
    fields->setSpacing(0);
    // Stacks one field: label row, 8 px gap, input, 18 px gap. The layout's own spacing is 0, so
    // nothing is added to these gaps.
    const auto section = [fields](const QString &icon, const QString &label, QWidget *input, bool required) {
        fields->addWidget(field::labelRow(icon, label, required));
        fields->addSpacing(8);
        fields->addWidget(input);
        fields->addSpacing(18);
    };
    MobileProjectCreateController *c = controller();
    _name = field::line(kNameLabel, kNameHint, QString(), false);
    // Filled before textChanged is connected, so putting the controller's text in does not write
    // it back. The other fields keep the same order.
    _name->setText(c->name);
    connect(_name, &QLineEdit::textChanged, this, [self](const QString &text) {
        if (self)
            self->controller()->name = text;
    });
    section(QStringLiteral("label"), kNameLabel, _name, true);
    _description = field::area(kCreateDescriptionLabel, kCreateDescriptionHint, 3, 4);
    _description->setPlainText(c->description);
    connect(_description, &QPlainTextEdit::textChanged, this, [self] {
        if (self)
            self->controller()->description = self->_description->toPlainText();
    });
    section(QStringLiteral("description"), kCreateDescriptionLabel, _description, false);
    _workPath = field::line(kWorkPathLabel, kWorkPathHint, QStringLiteral("folder"), false);
    _workPath->setText(c->workPath);
    connect(_workPath, &QLineEdit::textChanged, this, [self](const QString &text) {
        if (self)
            self->controller()->workPath = text;
    });
    section(QStringLiteral("folder_open"), kWorkPathLabel, _workPath, false);
    _gitUrl = field::line(kCreateGitLabel, kGitUrlHint, QStringLiteral("link"), false);
    _gitUrl->setText(c->gitUrl);
    connect(_gitUrl, &QLineEdit::textChanged, this, [self](const QString &text) {
        if (self)
            self->controller()->gitUrl = text;
    });
    // The last field's "done" only puts the keyboard away.
    connect(_gitUrl, &QLineEdit::returnPressed, _gitUrl, &QWidget::clearFocus);
    section(QStringLiteral("link"), kCreateGitLabel, _gitUrl, false);
    // Enter moves from name to description and from work path to Git address. The description is a
    // QPlainTextEdit, which has no returnPressed signal, so no such step leads out of it.
    connect(_name, &QLineEdit::returnPressed, _description, qOverload<>(&QWidget::setFocus));
    connect(_workPath, &QLineEdit::returnPressed, _gitUrl, qOverload<>(&QWidget::setFocus));

    auto *info = new QWidget;
    auto *infoRow = new QHBoxLayout(info);
    infoRow->setContentsMargins(0, 0, 0, 0);
    infoRow->setSpacing(8);
    infoRow->addWidget(kit::glyph(QStringLiteral("info_outline"), 18, MobileKitStyle::current().primary), 0,
                       Qt::AlignTop);
    infoRow->addWidget(new MobileText(kCreateInfo, MobileKitStyle::font(13), &MobileKitStyle::onSurfaceVariant, 0), 1);
    MobileSurfaceCard::Options tint;
    tint.padding = QMargins(12, 10, 12, 10);
    tint.color = MobileRole(&MobileKitStyle::primary, 0.08);
    tint.borderColor = MobileRole(&MobileKitStyle::primary, 0.2);
    fields->addWidget(new MobileSurfaceCard(info, tint));
    fields->addStretch(1);
    QScrollArea *scroll = kit::scrollArea(form);
    column->addWidget(scroll, 1);

    auto *bottom = new QWidget;
    auto *bottomRow = new QHBoxLayout(bottom);
    bottomRow->setContentsMargins(20, 10, 20, 16);
    _create = new MobileFilledButton(kCreateButton);
    _create->setLeadingIcon(QStringLiteral("add"));
    _create->setAccessibleName(kCreateButton);
    connect(_create, &QAbstractButton::clicked, this, [self] {
        if (self)
            self->save();
    });
    bottomRow->addWidget(_create);
    column->addWidget(bottom);

    followTheme(this, [self] {
        if (self)
            field::restyle(self);
    });
    // Gives both buttons their first state from the controller's saving flag.
    rebuild();
}

void MobileProjectCreatePage::rebuild()
{
    // The buttons are made in build; before that there is nothing to update.
    if (!_save)
        return;
    const bool saving = controller()->isSaving();
    field::setBusy(_save, saving, kSave);
    field::setBusy(_create, saving, kCreateButton);
}

void MobileProjectCreatePage::showEvent(QShowEvent *event)
{
    MvcView::showEvent(event);
    // The set-up below runs on the first show only, so showing the page again does not pull the
    // focus back to the name.
    if (_focused)
        return;
    _focused = true;
    // In the window it is shown in: a page pushed over another is reparented first.
    setTabOrder(_name, _description);
    setTabOrder(_description, _workPath);
    setTabOrder(_workPath, _gitUrl);
    setTabOrder(_gitUrl, _create);
    // The save button sits in the bar at the top but comes last in the Tab order, after the fields
    // and the create button.
    setTabOrder(_create, _save);
    // Waits for the event loop, so the focus is set after this show event is done; the call is
    // dropped if the field is destroyed first.
    QTimer::singleShot(0, _name, qOverload<>(&QWidget::setFocus));
}

QCoro::Task<void> MobileProjectCreatePage::save()
{
    QPointer<MobileProjectCreatePage> self(this);
    // Two buttons lead here. saveProject raises the flag before its first wait, so a second tap
    // during a save stops at this check instead of storing a second project.
    if (controller()->isSaving())
        co_return;
    const bool created = co_await controller()->saveProject();
    // On false the page stays open with the typed texts, so the user can fill in a blank name or
    // try again.
    if (created && self)
        finish(true);
}

void MobileProjectCreatePage::finish(bool created)
{
    if (_finished)
        return;
    // Set before the signal, so neither a slot that calls finish again nor the destructor can send
    // a second answer.
    _finished = true;
    Q_EMIT closed(created);
    kit::leavePage(this);
}

} // namespace tavrio

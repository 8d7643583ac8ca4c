#include "app/view/mobile/ai/employee/detail/config/mobile_employee_config_view.h"

#include "app/view/desktop/ai/employee/employee_tab/config/employee_config_texts.h"
#include "app/view/mobile/ai/employee/detail/config/mobile_bind_device_dialog.h"
#include "app/view/mobile/ai/employee/detail/config/mobile_inline_edit_field.h"
#include "app/view/mobile/widgets/mobile_filled_button.h"
#include "app/view/mobile/widgets/mobile_icon_box.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_status_pill.h"
#include "app/view/mobile/widgets/mobile_surface_card.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/ai/selectors/model_selector_view.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrio::mobile {

namespace texts = employee_config_texts;

namespace {

const QString kLoading = QStringLiteral("加载中...");
const QString kManageModels = QStringLiteral("管理AI配置");
const QString kUnbound = QStringLiteral("未绑定设备（本机直接使用）");
const QColor kLocalGreen(0x22, 0xC5, 0x5E);

QWidget *icon(const QString &name, MobileRole colour, int pixels = 18)
{
    auto *box = new MobileIconBox({name, colour, MobileRole(Qt::transparent), pixels + 4, pixels});
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    return box;
}

QWidget *sectionCard(QWidget *content, const QString &iconName, const QString &title)
{
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto *head = new QHBoxLayout;
    head->setSpacing(6);
    head->addWidget(icon(iconName, &MobileKitStyle::primary));
    head->addWidget(new MobileText(title, MobileKitStyle::font(14, QFont::DemiBold), &MobileKitStyle::primary), 1);
    column->addLayout(head);
    column->addWidget(content);
    MobileSurfaceCard::Options card;
    card.padding = QMargins(12, 12, 12, 12);
    card.margin = QMargins(0, 0, 0, 10);
    return new MobileSurfaceCard(inner, card);
}

QWidget *fieldLabel(const QString &text)
{
    return new MobileText(text, MobileKitStyle::font(12, QFont::Medium), &MobileKitStyle::onSurfaceVariant);
}

TextStyle fieldStyle(double pixels, int weight, QColor colour)
{
    return TextStyle{MobileKitStyle::font(pixels, weight), colour};
}

MobileFilledButton *tonal(const QString &text)
{
    auto *button = new MobileFilledButton(text, &MobileKitStyle::secondaryContainer,
                                          &MobileKitStyle::onSecondaryContainer);
    button->setAccessibleName(text);
    button->setFixedHeight(34);
    button->setMinimumWidth(88);
    return button;
}

} // namespace

EmployeeConfigView::EmployeeConfigView(EmployeeConfigController *controller, QWidget *parent)
    : MvcView(controller, {}, parent)
{
    setObjectName(QStringLiteral("mobileEmployeeConfigView"));
    setAccessibleName(QStringLiteral("配置"));
    QPointer<EmployeeConfigView> self(this);
    connect(controller, &EmployeeConfigController::toastRequested, this, [self](const QString &text) {
        if (self)
            Toast::show(self, text);
    });
    initialize();
}

void EmployeeConfigView::build()
{
    QPointer<EmployeeConfigController> guard(controller());
    _stack = new QStackedWidget;
    auto *loading = new QWidget;
    auto *loadingColumn = new QVBoxLayout(loading);
    auto *loadingText = new MobileText(kLoading, MobileKitStyle::font(14), &MobileKitStyle::onSurfaceVariant);
    loadingText->setAlignment(Qt::AlignHCenter);
    loadingColumn->addWidget(loadingText, 0, Qt::AlignCenter);
    _stack->addWidget(loading);

    const MobileKitStyle k = MobileKitStyle::current();
    const auto saver = [guard](const QString &key) {
        return [guard, key](const QString &text) {
            if (guard)
                guard->saveField(key, text);
        };
    };
    auto *basics = new QWidget;
    auto *basicColumn = new QVBoxLayout(basics);
    basicColumn->setContentsMargins(0, 0, 0, 0);
    basicColumn->setSpacing(6);
    basicColumn->addWidget(fieldLabel(texts::name));
    _name = new InlineEditField({texts::name, QString(), fieldStyle(15, QFont::DemiBold, k.onSurface), std::nullopt, 1,
                                 saver(QStringLiteral("name")), [] {}});
    basicColumn->addWidget(_name);
    basicColumn->addSpacing(4);
    basicColumn->addWidget(fieldLabel(texts::description));
    _description = new InlineEditField({texts::description, QString(),
                                        fieldStyle(13, QFont::Normal, k.onSurfaceVariant),
                                        texts::descriptionPlaceholder, 1, saver(QStringLiteral("description")), [] {}});
    basicColumn->addWidget(_description);

    auto *model = new QWidget;
    auto *modelColumn = new QVBoxLayout(model);
    modelColumn->setContentsMargins(0, 0, 0, 0);
    modelColumn->setSpacing(8);
    modelColumn->addWidget(
        new MobileText(texts::modelNote, MobileKitStyle::font(12), &MobileKitStyle::onSurfaceVariant, 0));
    modelColumn->addWidget(new ModelSelectorView(controller()->modelSelectorController()));
    auto *manageRow = new QWidget;
    auto *manageLine = new QHBoxLayout(manageRow);
    manageLine->setContentsMargins(0, 0, 0, 0);
    manageLine->setSpacing(8);
    manageLine->addWidget(icon(QStringLiteral("tune"), &MobileKitStyle::onSurfaceVariant));
    manageLine->addWidget(new MobileText(kManageModels, MobileKitStyle::font(14), &MobileKitStyle::onSurface), 1);
    manageLine->addWidget(icon(QStringLiteral("chevron_right"), &MobileKitStyle::onSurfaceVariant));
    MobileSurfaceCard::Options manage;
    manage.padding = QMargins(10, 8, 8, 8);
    manage.accessibleName = kManageModels;
    manage.onTap = [guard] {
        if (guard)
            guard->openModelConfigPage();
    };
    auto *manageCard = new MobileSurfaceCard(manageRow, manage);
    _manage = manageCard;
    modelColumn->addWidget(manageCard);

    auto *prompt = new QWidget;
    auto *promptColumn = new QVBoxLayout(prompt);
    promptColumn->setContentsMargins(0, 0, 0, 0);
    _prompt = new InlineEditField({texts::systemPrompt, QString(), fieldStyle(14, QFont::Normal, k.onSurface),
                                   texts::systemPromptPlaceholder, 6, saver(QStringLiteral("systemPrompt")), [] {}});
    promptColumn->addWidget(_prompt);

    auto *binding = new QWidget;
    _bindingBox = new QVBoxLayout(binding);
    _bindingBox->setContentsMargins(0, 0, 0, 0);

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *inner = new QWidget;
    inner->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 10);
    column->setSpacing(0);
    column->addWidget(sectionCard(basics, QStringLiteral("person_outline"), texts::basicInfo));
    column->addWidget(sectionCard(model, QStringLiteral("psychology"), texts::modelCard));
    column->addWidget(sectionCard(prompt, QStringLiteral("article"), texts::systemPrompt));
    column->addWidget(sectionCard(binding, QStringLiteral("devices"), texts::deviceCard));
    column->addStretch(1);
    scroll->setWidget(inner);
    _stack->addWidget(scroll);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_stack);
    _built = true;
    rebuild();
}

void EmployeeConfigView::rebuild()
{
    if (!_built)
        return;
    const auto &employee = controller()->employee();
    if (!employee) {
        _stack->setCurrentIndex(0);
        return;
    }
    _name->setValue(employee->name);
    _description->setValue(employee->description.value_or(QString()));
    _prompt->setValue(employee->systemPrompt.value_or(QString()));
    rebuildBinding();
    _stack->setCurrentIndex(1);
}

void EmployeeConfigView::rebuildBinding()
{
    const agent::AiEmployeeEntity &e = *controller()->employee();
    delete _binding;
    _binding = new QWidget;
    auto *column = new QVBoxLayout(_binding);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const bool bound = e.currentDeviceId && !e.currentDeviceId->isEmpty();
    auto *first = new QHBoxLayout;
    first->setSpacing(8);
    first->addWidget(icon(QStringLiteral("devices"), &MobileKitStyle::onSurfaceVariant));
    first->addWidget(
        new MobileText(bound ? texts::boundDevice : kUnbound, MobileKitStyle::font(14), &MobileKitStyle::onSurface), 1);
    auto *bind = tonal(bound ? texts::changeDevice : texts::bindDevice);
    _bind = bind;
    first->addWidget(bind);
    column->addLayout(first);
    _bindingText = nullptr;
    _bindingSubtitle = nullptr;
    if (bound) {
        const bool local = *e.currentDeviceId == controller()->localDeviceId();
        auto *second = new QHBoxLayout;
        second->setSpacing(8);
        second->addWidget(local ? icon(QStringLiteral("phone_android"), MobileRole(kLocalGreen))
                                : icon(QStringLiteral("devices"), &MobileKitStyle::onSurfaceVariant));
        _bindingText = new MobileText(local ? texts::localDevice : texts::remoteDevice,
                                      MobileKitStyle::font(14, QFont::Medium), &MobileKitStyle::onSurface);
        second->addWidget(_bindingText);
        if (local)
            second->addWidget(new MobileStatusPill(texts::thisDeviceBadge, kLocalGreen));
        second->addStretch(1);
        _bindingSubtitle = new MobileText(controller()->getDeviceSubtitle(*e.currentDeviceId), MobileKitStyle::font(12),
                                          &MobileKitStyle::onSurfaceVariant);
        second->addWidget(_bindingSubtitle);
        column->addLayout(second);
    }
    QPointer<EmployeeConfigView> self(this);
    connect(bind, &QAbstractButton::clicked, this, [self] {
        if (self)
            self->showBindDeviceDialog();
    });
    _bindingBox->addWidget(_binding);
}

QString EmployeeConfigView::bindingText() const
{
    return _bindingText ? _bindingText->text() : kUnbound;
}

QString EmployeeConfigView::bindingSubtitle() const
{
    return _bindingSubtitle ? _bindingSubtitle->text() : QString();
}

QCoro::Task<void> EmployeeConfigView::showBindDeviceDialog()
{
    const auto &employee = controller()->employee();
    if (!employee)
        co_return;
    QPointer<EmployeeConfigController> guard(controller());
    co_await showDesktopDialog(BindDeviceDialog::createHost(this, *employee, controller(),
                                                            [guard](const QString &deviceId, const QString &) {
        if (guard)
            guard->bindDevice(deviceId);
    }));
}

} // namespace tavrio::mobile

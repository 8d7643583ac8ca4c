#include "app/view/desktop/ai/employee/employee_tab/config/bind_device_dialog.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/employee/employee_tab/config/employee_config_controller.h"
#include "app/view/desktop/ai/employee/employee_tab/config/employee_config_rules.h"
#include "app/view/desktop/ai/employee/employee_tab/config/employee_config_texts.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_badge.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_button.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_style.h"
#include "app/widgets/app/progress_ring.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_text_block.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/styled_push_button.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio {

namespace texts = employee_config_texts;

namespace {

QColor bindStrongColour(const DesktopLayoutTokens &t)
{
    return t.primaryStrongColor();
}
QColor bindMutedColour(const DesktopLayoutTokens &t)
{
    return t.mutedColor();
}
QColor bindTextColour(const DesktopLayoutTokens &t)
{
    return t.neutralTextColor();
}

void clearBindList(QVBoxLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
}

} // namespace

BindDeviceDialog::BindDeviceDialog(agent::AiEmployeeEntity employee, QString localDeviceId,
                                   EmployeeConfigController *controller, OnBind onBind, QWidget *parent)
    : QWidget(parent), _employee(std::move(employee)), _localDeviceId(std::move(localDeviceId)),
      _controller(controller), _onBind(std::move(onBind))
{
    setObjectName(QStringLiteral("bindDeviceDialog"));
    const auto &tokens = DesktopLayoutTokens::current();
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (hasBinding()) {
        column->addWidget(buildCurrentBinding());
        column->addSpacing(16);
    }
    auto *head = new QHBoxLayout;
    head->setContentsMargins(0, 0, 0, 0);
    _header = EmployeeDetailStyle::text(hasBinding() ? texts::chooseNewDevice : texts::lanDevices, 13, QFont::Bold,
                                        bindTextColour, 1, 0, body);
    head->addWidget(_header, 1, Qt::AlignVCenter);
    auto *refresh = new DesktopIconButton(QStringLiteral("refresh"), 18, tokens.iconButtonStyle(),
                                          texts::refreshDevices, body);
    connect(refresh, &QAbstractButton::clicked, this, [this] { loadDevices(); });
    _refresh = refresh;
    head->addWidget(refresh, 0, Qt::AlignVCenter);
    column->addLayout(head);
    column->addSpacing(8);
    _list = new QVBoxLayout;
    _list->setContentsMargins(0, 0, 0, 0);
    column->addLayout(_list);

    auto *close = new StyledPushButton(texts::close, tokens.secondaryButtonStyle());
    connect(close, &QAbstractButton::clicked, this, &BindDeviceDialog::closeRequested);
    _close = close;
    DesktopDialogFrameOptions options;
    options.title = texts::dialogTitle;
    options.icon = QStringLiteral("devices");
    options.actions = {close};
    options.width = kWidth;
    // The content is bounded by the 240-high list, well below the frame's limit.
    options.maxContentHeight = kMaxContentHeight;
    options.showClose = false;
    auto *frame = new DesktopDialogFrame(body, std::move(options), this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    setAccessibleName(texts::dialogTitle);
    rebuildList();
    loadDevices();
}

bool BindDeviceDialog::hasBinding() const
{
    return _employee.currentDeviceId && !_employee.currentDeviceId->isEmpty();
}

QWidget *BindDeviceDialog::buildCurrentBinding()
{
    const bool local = _employee.currentDeviceId == _localDeviceId;
    auto *box = new EmployeeDetailBox({[](const DesktopLayoutTokens &t) { return t.primarySoft(0.08); },
                                       [](const DesktopLayoutTokens &t) { return t.primarySoft(0.24); },
                                       QMargins(12, 12, 12, 12)});
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *label = new QHBoxLayout;
    label->setSpacing(6);
    label->addWidget(EmployeeDetailStyle::glyph(QStringLiteral("devices"), 14, bindStrongColour, box));
    label->addWidget(EmployeeDetailStyle::text(texts::currentBinding, 12, QFont::Bold, bindStrongColour, 1, 0, box), 1);
    column->addLayout(label);
    column->addSpacing(8);
    auto *which = new QHBoxLayout;
    which->setSpacing(8);
    which->addWidget(EmployeeDetailStyle::text(local ? texts::localDevice : texts::remoteDevice, 13, QFont::Bold,
                                               bindTextColour, 1, 0, box));
    if (local)
        which->addWidget(EmployeeDetailStyle::badge(texts::thisDeviceBadge, EmployeeBadgeTone::good, box));
    which->addStretch(1);
    column->addLayout(which);
    column->addSpacing(8);
    DesktopTextBlock *note = EmployeeDetailStyle::text(texts::replaceNote, 12, QFont::Normal, bindMutedColour, 0, 0,
                                                       box);
    QFont italic = note->options().font;
    italic.setItalic(true);
    note->setLook(italic, bindMutedColour(DesktopLayoutTokens::current()));
    column->addWidget(note);
    return box;
}

QString BindDeviceDialog::emptyLine() const
{
    return _empty ? _empty->text() : QString();
}

QCoro::Task<void> BindDeviceDialog::loadDevices()
{
    QPointer<BindDeviceDialog> self(this);
    _loading = true;
    rebuildList();
    if (_controller) {
        QPointer<EmployeeConfigController> controller(_controller);
        co_await controller->loadLanDevices();
        if (!self)
            co_return;
        if (controller)
            _devices = controller->lanDevices();
    }
    _loading = false;
    rebuildList();
}

void BindDeviceDialog::rebuildList()
{
    clearBindList(_list);
    _rows.clear();
    _empty = nullptr;
    if (_loading) {
        auto *spinner = new ProgressRing;
        spinner->setAccessibleName(QStringLiteral("加载中"));
        _list->addWidget(spinner, 0, Qt::AlignHCenter);
        return;
    }
    const QList<agent::LanDeviceInfo> offered = employee_config_rules::offeredDevices(_devices,
                                                                                      _employee.currentDeviceId);
    if (offered.isEmpty()) {
        _empty = EmployeeDetailStyle::text(employee_config_rules::noDeviceLine(_devices, _employee.currentDeviceId), 13,
                                           QFont::Normal, bindMutedColour, 0, 0);
        _empty->setLook(_empty->options().font, bindMutedColour(DesktopLayoutTokens::current()));
        auto *line = new QWidget;
        auto *row = new QHBoxLayout(line);
        row->setContentsMargins(0, 12, 0, 12);
        row->addStretch(1);
        row->addWidget(_empty);
        row->addStretch(1);
        _list->addWidget(line);
        return;
    }
    auto *host = new QWidget;
    auto *column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (const agent::LanDeviceInfo &device : offered) {
        auto *bind = EmployeeDetailStyle::primaryButton(texts::bind);
        bind->setAccessibleName(texts::bind + QStringLiteral(" ") + device.name.value_or(texts::unnamedDevice));
        const QString id = device.id;
        const QString name = device.name.value_or(QString()).isEmpty()
                                 ? (device.ip && !device.ip->isEmpty() ? *device.ip : texts::unknownDevice)
                                 : *device.name;
        connect(bind, &QAbstractButton::clicked, this, [this, id, name] {
            if (_onBind)
                _onBind(id, name);
        });
        EmployeeDetailListRow::Options row;
        row.icon = device.isHost ? QStringLiteral("computer") : QStringLiteral("devices");
        row.title = device.name.value_or(QString()).isEmpty() ? texts::unnamedDevice : *device.name;
        row.subtitle = employee_config_rules::bindDialogSubtitle(device);
        row.trailing = {bind};
        auto *listRow = EmployeeDetailStyle::listRow(std::move(row), host);
        _rows << listRow;
        column->addWidget(listRow);
    }
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(host);
    const int rowsHeight = host->sizeHint().height();
    scroll->setFixedHeight(std::min(kMaxListHeight, rowsHeight));
    _list->addWidget(scroll);
}

} // namespace tavrio

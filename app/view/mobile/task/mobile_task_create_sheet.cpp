/*
 * Shows a bottom sheet that asks for a name and stores a new task through the given service. What
 * the controls allow is derived in refreshControls() from two inputs, the field's text and the
 * _submitting flag, so it has to run after a change of either. Both Return and the button start
 * submit(), which emits created() on success; createHost() turns that signal into closing the host
 * with true, and show() awaits this result. After a failure the sheet stays open with the typed
 * name for another try.
 */
#include "app/view/mobile/task/mobile_task_create_sheet.h"

#include "app/service/content/content_support.h"
#include "app/service/task/task_service.h"
#include "app/view/mobile/widgets/mobile_filled_button.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/bottom_sheet_host.h"
#include "base/date_time.h"
#include "base/error.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrio {

MobileTaskCreateSheet::MobileTaskCreateSheet(TaskService *taskService, QWidget *parent)
    : QWidget(parent), _taskService(taskService)
{
    setObjectName(QStringLiteral("mobileTaskCreateSheet"));
    // Its host reads as this to assistive tools: the title is painted text.
    setAccessibleName(QStringLiteral("新建任务"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 22, 20, 24);
    column->setSpacing(14);
    auto *head = new QHBoxLayout;
    head->addWidget(new MobileText(QStringLiteral("新建任务"), MobileKitStyle::font(17, QFont::DemiBold),
                                   &MobileKitStyle::onSurface),
                    1);
    _close = new MobileIconButton(QStringLiteral("close"), QStringLiteral("关闭"));
    connect(_close, &QAbstractButton::clicked, this, &MobileTaskCreateSheet::closeRequested);
    head->addWidget(_close);
    column->addLayout(head);

    auto *field = new QHBoxLayout;
    field->setSpacing(6);
    _input = new QLineEdit;
    _input->setAccessibleName(QStringLiteral("任务名称"));
    _input->setPlaceholderText(QStringLiteral("输入任务名称"));
    _input->setMinimumHeight(44);
    field->addWidget(_input, 1);
    _clear = new MobileIconButton(QStringLiteral("cancel"), QStringLiteral("清空"));
    connect(_clear, &QAbstractButton::clicked, this, [this] {
        _input->clear();
        refreshControls();
    });
    field->addWidget(_clear);
    column->addLayout(field);
    connect(_input, &QLineEdit::textChanged, this, &MobileTaskCreateSheet::refreshControls);
    connect(_input, &QLineEdit::returnPressed, this,
            [this] { content::startDetached(submit(), QStringLiteral("创建任务失败")); });

    _create = new MobileFilledButton(QStringLiteral("创建任务"));
    _create->setLeadingIcon(QStringLiteral("add"));
    _create->setMinimumHeight(46);
    connect(_create, &QAbstractButton::clicked, this,
            [this] { content::startDetached(submit(), QStringLiteral("创建任务失败")); });
    column->addWidget(_create);
    refreshControls();
}

void MobileTaskCreateSheet::refreshControls()
{
    // Creating needs visible characters, clearing needs any character at all: three spaces show
    // the clear button but leave the create button disabled.
    const bool hasText = !_input->text().trimmed().isEmpty();
    _clear->setVisible(!_input->text().isEmpty() && !_submitting);
    _input->setEnabled(!_submitting);
    _close->setEnabled(!_submitting);
    _create->setEnabled(hasText && !_submitting);
    _create->setText(_submitting ? QStringLiteral("创建中") : QStringLiteral("创建任务"));
    _create->setAccessibleName(_create->text());
}

QCoro::Task<void> MobileTaskCreateSheet::submit()
{
    const QString name = _input->text().trimmed();
    // Return in the field reaches this point even while the create button is disabled, so the
    // empty name is tested again here. The flag turns away a second submit while the first is
    // still waiting.
    if (name.isEmpty() || _submitting)
        co_return;
    QPointer<MobileTaskCreateSheet> self(this);
    // Set before the await, and shown at once through refreshControls(), so the name can't be
    // edited nor the close button used during the request.
    _submitting = true;
    refreshControls();
    cloud_client::ZoltTask task;
    task.name = name;
    task.createTime = base::DateTime::now();
    bool ok = true;
    try {
        co_await _taskService->createTask(task);
    } catch (const std::exception &e) {
        ok = false;
        qDebug().noquote() << "创建任务失败:" << base::errorMessage(e);
    }
    // The sheet may have been destroyed while the request ran; this test covers the success and
    // the failure path alike before a member is used.
    if (!self)
        co_return;
    // _submitting stays true on success, which keeps the controls locked while the host closes.
    // Nothing touches the sheet after the signal, since its receivers may tear it down.
    if (ok) {
        Q_EMIT created();
        co_return;
    }
    _submitting = false;
    refreshControls();
    Toast::show(this, QStringLiteral("创建任务失败，请重试"));
}

void MobileTaskCreateSheet::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath sheet;
    // The shape reaches 20 pixels below the widget, as far as its corner radius, so the lower
    // corners are cut off and only the top looks rounded. At a height of 300 the path ends at 320
    // and its lower arcs start at 300.
    sheet.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, 20), 20, 20);
    p.fillPath(sheet, k.dark ? k.surfaceContainerHighest : k.surface);
    p.setPen(QPen(k.outlineVariant, 1));
    p.drawPath(sheet);
    // The drag handle.
    p.setPen(Qt::NoPen);
    p.setBrush(MobileKitStyle::withOpacity(k.onSurfaceVariant, 0.4));
    // Centred in the top margin: at a width of 400 the handle spans x 182 to 218, and it ends at y
    // 12, above the content that starts at 22.
    p.drawRoundedRect(QRectF(width() / 2.0 - 18, 8, 36, 4), 2, 2);
}

BottomSheetHost *MobileTaskCreateSheet::createHost(QWidget *context, MobileTaskCreateSheet *sheet)
{
    auto *host = BottomSheetHost::fitting(context, sheet, 0.6);
    connect(sheet, &MobileTaskCreateSheet::closeRequested, host, &DesktopDialogHost::dismiss);
    connect(sheet, &MobileTaskCreateSheet::created, host, [host] { host->closeWith(true); });
    QPointer<QLineEdit> input(sheet->input());
    // The focus is set on a later pass of the event loop, after the caller has received the host
    // and can show it. The QPointer covers an input that is gone by then.
    QTimer::singleShot(0, sheet, [input] {
        if (input)
            input->setFocus();
    });
    return host;
}

QCoro::Task<bool> MobileTaskCreateSheet::show(QWidget *context, TaskService *taskService)
{
    const auto result = co_await showDesktopDialog(createHost(context, new MobileTaskCreateSheet(taskService)));
    // A host closed without a value leaves the result empty, which counts as no task created.
    co_return result && result->toBool();
}

} // namespace tavrio

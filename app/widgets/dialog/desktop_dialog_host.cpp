#include "app/widgets/dialog/desktop_dialog_host.h"

#include "app/theme/desktop_layout_tokens.h"

#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QMouseEvent>

#include <qcoro/qcorosignal.h>

namespace tavrio {

using Space = DesktopLayoutTokens::Space;

DesktopDialogHost::DesktopDialogHost(QWidget *context, QWidget *dialog, bool barrierDismissible)
    : QDialog(context ? context->window() : nullptr, Qt::FramelessWindowHint | Qt::Dialog), _dialog(dialog),
      _barrierDismissible(barrierDismissible)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setModal(true);
    // 32 across and 24 down from the window edges.
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(Space::huge, Space::xxxl, Space::huge, Space::xxxl);
    dialog->setParent(this);
    layout->addWidget(dialog, 0, 0, Qt::AlignCenter);
    if (QWidget *window = parentWidget())
        setGeometry(window->geometry());
}

void DesktopDialogHost::closeWith(QVariant value)
{
    _result = std::move(value);
    done(QDialog::Accepted);
}

void DesktopDialogHost::dismiss()
{
    _result.reset();
    done(QDialog::Rejected);
}

void DesktopDialogHost::reject()
{
    // Escape, and the window system's close.
    dismiss();
}

void DesktopDialogHost::mousePressEvent(QMouseEvent *event)
{
    if (_barrierDismissible && !_dialog->geometry().contains(event->position().toPoint())) {
        dismiss();
        return;
    }
    QDialog::mousePressEvent(event);
}

QCoro::Task<std::optional<QVariant>> showDesktopDialog(QPointer<DesktopDialogHost> host)
{
    if (!host)
        co_return std::nullopt;
    host->open();
    co_await qCoro(host.data(), &QDialog::finished);
    if (!host)
        co_return std::nullopt;
    auto result = host->result();
    host->deleteLater();
    co_return result;
}

} // namespace tavrio

/*
 * Puts a secret on the system clipboard and schedules its removal, through a replaceable scheduler
 * or, when none is set, a Qt timer. The scheduler slot is one static shared by the whole process.
 */
#include "app/view/mobile/space/key/mobile_sensitive_clipboard.h"

#include "base/app_context.h"
#include "base/reset_registry.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>

namespace tavrio {

namespace {

MobileSensitiveClipboard::Scheduler &scheduler()
{
    static MobileSensitiveClipboard::Scheduler slot;
    return slot;
}

} // namespace

void MobileSensitiveClipboard::setSchedulerForTesting(Scheduler s)
{
    scheduler() = std::move(s);
}

void MobileSensitiveClipboard::resetForTesting()
{
    scheduler() = {};
}

void MobileSensitiveClipboard::copySecret(const QString &text)
{
    [[maybe_unused]] static const bool registered = base::registerViewReset(&MobileSensitiveClipboard::resetForTesting);
    auto *data = new QMimeData;
    data->setText(text);
    // Clipboard managers skip entries carrying this hint.
    data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    QGuiApplication::clipboard()->setMimeData(data);
    // Holds its own copy of the text to compare with, as the caller's string may be gone a minute
    // later.
    auto clear = [text] {
        QClipboard *clipboard = QGuiApplication::clipboard();
        if (clipboard && clipboard->text() == text)
            clipboard->clear();
    };
    // The timer's context is qApp, so closing the page that copied does not cancel the clearing.
    if (scheduler())
        scheduler()(kClearAfterMs, clear);
    else
        QTimer::singleShot(kClearAfterMs, qApp, clear);
}

} // namespace tavrio

/*
 * Builds the dialog that lists a document's versions beside a read-only preview and restores the
 * chosen one. createHost() puts the widgets together with a DocVersionsController owned by the
 * host; one lambda redraws list, preview and button from that controller, after its changes and
 * after a new row is chosen. A click on restore runs the controller's coroutine detached and
 * closes the dialog on success. The static finders at the end look the parts up by object name, so
 * those names must stay as createHost() sets them.
 */
#include "app/view/desktop/doc/doc_versions_dialog.h"

#include "app/service/content/content_support.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/doc/doc_form_field.h"
#include "app/view/desktop/doc/doc_versions_controller.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "ui_kit/popup/dialog_controls.h"

#include <QDateTime>
#include <QBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>

#include <algorithm>

namespace tavrio {

namespace {

constexpr int kListWidth = 190;
constexpr int kBodyHeight = 360;
// Both the dialog's full width and the room below which the narrow layout is used.
constexpr int kWideWidth = 620;
constexpr int kNarrowListHeight = 140;
const QString kControllerName = QStringLiteral("docVersionsController");

// A version without a create time falls back to 0 ms, the start of the Unix epoch.
QString timeText(const DocVersionsController::Version &version)
{
    const qint64 ms = version.createTime ? version.createTime->ms() : 0;
    return QDateTime::fromMSecsSinceEpoch(ms).toString(DocVersionsDialog::kTimeFormat);
}

// Sets both roles because a label draws its text with WindowText, while text views use Text.
void paintText(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

} // namespace

DesktopDialogHost *DocVersionsDialog::createHost(QWidget *context, const QString &spaceId, const QString &nodeId)
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *content = new QWidget;
    auto *pages = new QStackedLayout(content);
    auto *empty = new QLabel(kEmpty);
    empty->setAlignment(Qt::AlignCenter);
    empty->setAccessibleName(kEmpty);
    empty->setFont(tokens.font(13));
    paintText(empty, tokens.mutedColor());
    empty->setMinimumHeight(kBodyHeight);
    // A phone-sized window puts the text under the list, in the room the host leaves.
    const int room = context && context->window()
                         ? context->window()->width() - 2 * int(DesktopLayoutTokens::Space::huge)
                         : kWideWidth;
    // Narrow example: with a room of 400 px the list takes 140 px on top, and the preview gets 360
    // - 140 - 12 = 208 px under it.
    const bool narrow = room < kWideWidth;
    auto *body = new QWidget;
    auto *row = new QBoxLayout(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto *list = new QListWidget(body);
    list->setObjectName(kListName);
    list->setAccessibleName(kListName);
    if (narrow)
        list->setFixedHeight(kNarrowListHeight);
    else
        list->setFixedWidth(kListWidth);
    list->setFont(tokens.font(13));
    ui_kit::styleDialogField(list);
    auto *preview = new QPlainTextEdit(body);
    preview->setObjectName(kPreviewName);
    preview->setAccessibleName(kPreviewName);
    preview->setReadOnly(true);
    preview->setFont(tokens.font(13));
    ui_kit::styleDialogField(preview);
    row->addWidget(list);
    // Only the preview stretches: it takes whatever the list's fixed side leaves.
    row->addWidget(preview, 1);
    // Matches the empty page's minimum height, so switching pages doesn't resize the dialog.
    body->setFixedHeight(kBodyHeight);
    pages->addWidget(empty);
    pages->addWidget(body);

    auto *close = docDialogButton(kClose, false);
    auto *restore = docDialogButton(kRestore, true);
    restore->setObjectName(kRestore);
    restore->setEnabled(false);
    DesktopDialogFrameOptions options;
    options.title = kTitle;
    options.icon = QStringLiteral("history");
    // A window narrower than the two margins gives a negative room, hence the floor at 0.
    options.width = narrow ? std::max(room, 0) : kWideWidth;
    options.actions = {close, restore};
    auto *frame = new DesktopDialogFrame(content, options);
    auto *host = new DesktopDialogHost(context, frame, true);
    // A child of the host: it goes away with the dialog, and controller() can find it there.
    auto *controller = new DocVersionsController(spaceId, nodeId, host);
    controller->setObjectName(kControllerName);

    QPointer<DesktopDialogHost> guard(host);
    const auto shown = [controller, list, preview, restore, pages, empty, body] {
        const auto &versions = controller->versions();
        pages->setCurrentWidget(versions.isEmpty() && !controller->isLoading() ? static_cast<QWidget *>(empty) : body);
        // Read before the list is cleared, as clear() loses the current row.
        const int chosen = list->currentRow();
        if (list->count() != versions.size()) {
            // Clearing and filling would emit currentRowChanged and run this same lambda on a
            // half-built list.
            const QSignalBlocker quiet(list);
            list->clear();
            for (const auto &version : versions) {
                auto *item = new QListWidgetItem(timeText(version), list);
                // The row carries its version's uuid, so a click restores by id and not by
                // position.
                item->setData(Qt::UserRole, version.uuid.toString());
                item->setData(Qt::AccessibleTextRole, timeText(version));
            }
            // Keeps the chosen row where it can: -1 on the first fill becomes 0, and row 4 of a
            // list now 3 long becomes 2.
            list->setCurrentRow(versions.isEmpty() ? -1 : std::clamp(chosen, 0, int(versions.size()) - 1));
        }
        // Read again because the rebuild may have moved it; -1 empties the preview and disables
        // the button.
        const int at = list->currentRow();
        preview->setPlainText(at >= 0 && at < versions.size() ? DocVersionsController::textOf(versions[at]) : QString());
        restore->setEnabled(at >= 0 && !controller->isRestoring());
    };
    QObject::connect(controller, &DocVersionsController::changed, host, shown);
    QObject::connect(list, &QListWidget::currentRowChanged, host, shown);
    QPointer<QWidget> toastContext(context);
    QObject::connect(restore, &QPushButton::clicked, host, [guard, toastContext, controller, list] {
        const auto *item = list->currentItem();
        if (!item)
            return;
        const QString uuid = item->data(Qt::UserRole).toString();
        // The coroutine lambda captures nothing and takes its values as parameters: those are
        // copied into the coroutine's frame, while captures would be gone with the lambda object
        // after the first wait.
        content::startDetached(
            [](QPointer<DesktopDialogHost> guard, QPointer<QWidget> context, QPointer<DocVersionsController> c,
               QString uuid) -> QCoro::Task<void> {
                bool done = false;
                if (c)
                    done = co_await c->restore(uuid);
                // With the dialog gone there is nothing to close, and no toast is shown even if
                // the restore went through.
                if (!guard)
                    co_return;
                if (context)
                    Toast::show(context, done ? kRestored : kRestoreFailed);
                // A failure leaves the dialog open, so the user can try again or choose another
                // version.
                if (done)
                    guard->closeWith(true);
            }(guard, toastContext, controller, uuid),
            kRestoreFailed);
    });
    QObject::connect(close, &QPushButton::clicked, host, &DesktopDialogHost::dismiss);
    QObject::connect(frame, &DesktopDialogFrame::closeRequested, host, &DesktopDialogHost::dismiss);
    // Draws the first state; changed() at the end of load() runs the same lambda again.
    shown();
    content::startDetached(controller->load(), QStringLiteral("加载历史版本失败"));
    return host;
}

void DocVersionsDialog::open(QWidget *context, const QString &spaceId, const QString &nodeId)
{
    // createHost() only builds the dialog; showing it is a coroutine of its own, which gets the
    // host as a QPointer parameter.
    QPointer<DesktopDialogHost> host = createHost(context, spaceId, nodeId);
    content::startDetached([](QPointer<DesktopDialogHost> h) -> QCoro::Task<void> { co_await showDesktopDialog(h); }(host),
                           QStringLiteral("[DocVersions] show"));
}

DocVersionsController *DocVersionsDialog::controller(DesktopDialogHost *host)
{
    return host ? host->findChild<DocVersionsController *>(kControllerName) : nullptr;
}

QListWidget *DocVersionsDialog::list(DesktopDialogHost *host)
{
    return host ? host->findChild<QListWidget *>(kListName) : nullptr;
}

QPlainTextEdit *DocVersionsDialog::preview(DesktopDialogHost *host)
{
    return host ? host->findChild<QPlainTextEdit *>(kPreviewName) : nullptr;
}

QPushButton *DocVersionsDialog::restoreButton(DesktopDialogHost *host)
{
    return host ? host->findChild<QPushButton *>(kRestore) : nullptr;
}

} // namespace tavrio

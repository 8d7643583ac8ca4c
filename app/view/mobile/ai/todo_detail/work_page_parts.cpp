/*
 * Supplies what the work pages share: finding a record, swapping the page frame, building the
 * scrolling column and the action buttons, and deleting with a way back. The widgets returned have
 * no parent yet, so the caller must hand them to a layout or frame. Pages are held through
 * QPointer wherever a callback or coroutine may run after they are gone.
 */
#include "app/view/mobile/ai/todo_detail/work_page_parts.h"

#include "app/service/nav/global_route_history_service.h"
#include "app/view/mobile/search/mobile_text_button.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_spinner.h"
#include "app/widgets/app/toast.h"

#include "base/console.h"
#include "base/error.h"

#include <QLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio::work_pages {

std::optional<base::Json> findById(const QList<base::Json> &maps, const QString &id)
{
    const std::string wanted = base::toStd(id);
    // Entries that are not objects are skipped first, as a lookup by key makes sense on objects
    // only.
    for (const base::Json &m : maps)
        if (m.is_object() && m.value("id", std::string()) == wanted)
            return m;
    return std::nullopt;
}

// The slot is taken by reference and points to the new frame afterwards. The page must already
// have a layout, as the frame is added to it without a test.
void replaceScaffold(QWidget *page, QPointer<MobileSettingsScaffold> &slot, MobileSettingsScaffold::Options options)
{
    if (slot) {
        // Out of the page at once; deleted later, as one of its buttons may be
        // the one whose click led here.
        slot->hide();
        slot->setParent(nullptr);
        slot->deleteLater();
    }
    if (!options.onBack) {
        // The callback is stored in the frame's options and may outlive the page, so it holds a
        // guarded pointer and does nothing once the page is gone.
        QPointer<QWidget> self(page);
        options.onBack = [self] {
            if (self)
                GlobalRouteHistoryService::instance().goBack(self);
        };
    }
    slot = new MobileSettingsScaffold(options);
    page->layout()->addWidget(slot);
}

QScrollArea *scrollColumn(QVBoxLayout *&column, const QMargins &margins, int spacing)
{
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Viewport and inner widget both leave their background unfilled, so that the page's own shows
    // through.
    scroll->viewport()->setAutoFillBackground(false);
    auto *inner = new QWidget;
    // As wide as the phone, whatever a Markdown view would like.
    inner->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The layout has to be on the inner widget before setWidget(); QScrollArea does not show a
    // widget whose layout is added later.
    column = new QVBoxLayout(inner);
    column->setContentsMargins(margins);
    column->setSpacing(spacing);
    scroll->setWidget(inner);
    // setWidget turned the fill on.
    inner->setAutoFillBackground(false);
    return scroll;
}

QList<QWidget *> editActions(bool saving, std::function<void()> cancel, std::function<void()> save)
{
    auto *cancelButton = new MobileTextButton(QStringLiteral("取消"));
    cancelButton->setEnabled(!saving);
    // The button is its own receiver, so the callback is released together with the button.
    QObject::connect(cancelButton, &QAbstractButton::clicked, cancelButton, std::move(cancel));
    // The choice is made once, when the list is built: a change of the saving state needs new
    // actions. While saving, `save` is not connected to anything, so it cannot be started a second
    // time from here.
    if (saving) {
        auto *spinner = new MobileSpinner(18);
        spinner->setAccessibleName(QStringLiteral("保存中"));
        return {cancelButton, spinner};
    }
    auto *saveButton = new MobileTextButton(QStringLiteral("保存"));
    QObject::connect(saveButton, &QAbstractButton::clicked, saveButton, std::move(save));
    return {cancelButton, saveButton};
}

QList<QWidget *> viewActions(std::function<void()> remove, std::function<void()> edit)
{
    auto *removeButton = new MobileIconButton(QStringLiteral("delete"), QStringLiteral("删除"));
    removeButton->setIconColour(MobileKitStyle::current().error);
    removeButton->setToolTip(removeButton->accessibleName());
    QObject::connect(removeButton, &QAbstractButton::clicked, removeButton, std::move(remove));
    auto *editButton = new MobileIconButton(QStringLiteral("edit"), QStringLiteral("编辑"));
    editButton->setToolTip(editButton->accessibleName());
    QObject::connect(editButton, &QAbstractButton::clicked, editButton, std::move(edit));
    return {removeButton, editButton};
}

// Page and request are taken by value and live in the coroutine frame. That keeps the request's
// captures alive while it is suspended, even if the caller's function object is gone.
QCoro::Task<void> deleteAndLeave(QPointer<QWidget> page, std::function<QCoro::Task<void>()> request)
{
    bool deleted = false;
    try {
        co_await request();
        // Reached only if the request did not throw; the flag then picks the toast and decides
        // whether to leave the page.
        deleted = true;
    } catch (const std::exception &e) {
        base::printLine(QStringLiteral("[WorkPages] 删除失败: ") + base::errorMessage(e));
    }
    Toast::show(page, deleted ? QStringLiteral("已删除") : QStringLiteral("删除失败"));
    // The page may have been closed during the request; then there is nothing to go back from.
    if (deleted && page)
        GlobalRouteHistoryService::instance().goBack(page);
}

} // namespace tavrio::work_pages

/*
 * Shows the version history in a stack of four states and runs the restore from a row or from the
 * preview. build() creates the widgets once; rebuild() picks the state from the controller and
 * makes the rows anew. Both restore routes end in finish(true), which tells the opener and closes
 * the host. The waits can outlast the page, so the code after them checks a QPointer before using
 * it.
 */
#include "app/view/mobile/note/history/note_history_list_page.h"

#include "app/service/content/content_support.h"
#include "app/view/mobile/note/history/note_history_item.h"
#include "app/view/mobile/note/history/note_history_preview_page.h"
#include "app/view/mobile/note/history/note_history_restore_dialog.h"
#include "app/view/mobile/note/history/note_history_texts.h"
#include "app/view/mobile/settings/logs/mobile_full_screen_host.h"
#include "app/view/mobile/widgets/mobile_filled_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_spinner.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/view/mobile/widgets/mobile_top_bar.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/container/background_container.h"

#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrio {

namespace texts = note_history_texts;

namespace {

// A large Material icon in one colour role.
class StateIcon final : public QWidget
{
public:
    StateIcon(QString icon, QColor MobileKitStyle::*role) : _icon(std::move(icon)), _role(role)
    {
        setFixedSize(64, 64);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const MobileKitStyle k = MobileKitStyle::current();
        // The role is a pointer to a member, so the colour is looked up in the current style at
        // each paint instead of being fixed at construction.
        MobileKitStyle::drawIcon(p, QRectF(rect()), _icon, 60, MobileKitStyle::withOpacity(k.*_role, 0.8));
    }

private:
    QString _icon;
    QColor MobileKitStyle::*_role;
};

// Stacks the children in a column with equal stretch above and below, which keeps them in the
// middle. The box has no parent yet; the stack it is added to takes it over.
QWidget *centred(std::initializer_list<QWidget *> children)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(14);
    column->addStretch(1);
    for (QWidget *child : children)
        column->addWidget(child, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return box;
}

} // namespace

NoteHistoryListPage::NoteHistoryListPage(NoteHistoryController *controller, QWidget *parent)
    : ui_kit::MvcView<NoteHistoryController>(controller, {}, parent)
{
    setAccessibleName(texts::kListTitle);
    // Virtual calls made from here reach this class's build() and rebuild(), which they would not
    // from the base constructor.
    initialize();
}

NoteHistoryListPage::~NoteHistoryListPage()
{
    // A page destroyed without finish() still answers its opener, with false.
    if (!_finished) {
        _finished = true;
        Q_EMIT closed(false);
    }
}

NoteHistoryListPage *NoteHistoryListPage::open(QWidget *context, const QString &noteId)
{
    auto *page = new NoteHistoryListPage(new NoteHistoryController(noteId));
    // Null tells the caller that the page was not pushed, so the result needs a check before use.
    if (!MobileFullScreenHost::push(context, page))
        return nullptr;
    return page;
}

QString NoteHistoryListPage::shownState() const
{
    // The order matches the one in which build() adds the pages and the indexes rebuild() sets; a
    // change to one needs the others changed too. An index outside the list gives an empty string.
    static const QStringList names{QStringLiteral("loading"), QStringLiteral("error"), QStringLiteral("empty"),
                                   QStringLiteral("list")};
    return _states ? names.value(_states->currentIndex()) : QString();
}

void NoteHistoryListPage::build()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *inner = new QWidget;
    outer->addWidget(new BackgroundContainer(inner));
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _bar = new MobileTopBar({texts::kListTitle, {}, 17, [this] { finish(false); }, {}});
    column->addWidget(_bar);
    _states = new QStackedWidget;
    column->addWidget(_states, 1);

    _states->addWidget(centred({new MobileSpinner(28)}));

    _error = new MobileText({}, MobileKitStyle::font(14), &MobileKitStyle::error, 4);
    _error->setAlignment(Qt::AlignCenter);
    _retry = new MobileFilledButton(texts::kRetry);
    _retry->setFixedWidth(140);
    // Only starts the load; the controller's view updates bring the change of state.
    connect(_retry, &QAbstractButton::clicked, this,
            [this] { content::startDetached(controller()->loadHistory(), QStringLiteral("加载历史版本失败")); });
    _states->addWidget(
        centred({new StateIcon(QStringLiteral("error_outline"), &MobileKitStyle::error), _error, _retry}));

    auto *empty = new MobileText(texts::kEmpty, MobileKitStyle::font(15), &MobileKitStyle::onSurfaceVariant);
    empty->setAlignment(Qt::AlignCenter);
    _states->addWidget(centred({new StateIcon(QStringLiteral("history"), &MobileKitStyle::onSurfaceVariant), empty}));

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Neither the viewport nor the rows' box fills itself, so the background container shows
    // through.
    scroll->viewport()->setAutoFillBackground(false);
    auto *rowsBox = new QWidget;
    rowsBox->setAutoFillBackground(false);
    _rows = new QVBoxLayout(rowsBox);
    _rows->setContentsMargins(16, 12, 16, 16);
    _rows->setSpacing(10);
    // The stretch stays last, as rows are inserted before it; a short list therefore keeps to the
    // top.
    _rows->addStretch(1);
    scroll->setWidget(rowsBox);
    _states->addWidget(scroll);
    // The controller may have changed while it started, before the children existed.
    rebuild();
}

void NoteHistoryListPage::rebuild()
{
    const NoteHistoryController *c = controller();
    // The rebuild may come from a row's own signal, so rows are deleted later, not at once. Until
    // then they are hidden and out of the layout.
    for (NoteHistoryItem *item : std::as_const(_items)) {
        item->hide();
        _rows->removeWidget(item);
        item->deleteLater();
    }
    _items.clear();
    // The order decides: loading hides an old error, and an error hides records left from an
    // earlier load.
    if (c->isLoading()) {
        _states->setCurrentIndex(0);
        return;
    }
    if (c->errorText) {
        _error->setText(*c->errorText);
        _states->setCurrentIndex(1);
        return;
    }
    if (c->records.isEmpty()) {
        _states->setCurrentIndex(2);
        return;
    }
    int at = 0;
    for (const auto &record : c->records) {
        auto *item = new NoteHistoryItem(record);
        // The record is captured by value, because a reload replaces the controller's list while a
        // row may still be in use.
        connect(item, &QAbstractButton::clicked, this, [this, record] { _openPreview(record); });
        connect(item, &NoteHistoryItem::restoreRequested, this, [this, record] {
            content::startDetached(_showRestoreDialog(record), QStringLiteral("恢复历史版本失败"));
        });
        // Three records go in at 0, 1 and 2, which moves the stretch to 3 and keeps the
        // controller's order.
        _rows->insertWidget(at++, item);
        _items << item;
    }
    _states->setCurrentIndex(3);
}

void NoteHistoryListPage::_openPreview(const cloud_client::ZoltNoteRecord &record)
{
    QPointer<NoteHistoryListPage> self(this);
    // The restore action is needed to construct the preview, so it cannot hold the page yet. It
    // shares this pointer, which is filled in once the page exists and turns null when the page is
    // destroyed.
    auto preview = std::make_shared<QPointer<NoteHistoryPreviewPage>>();
    const QString uuid = record.uuid.toString();
    // The frame holds its own copies: the action that starts it goes with the preview.
    auto restore = [](QPointer<NoteHistoryListPage> list, std::shared_ptr<QPointer<NoteHistoryPreviewPage>> shown,
                      QString id) -> QCoro::Task<void> {
        // The list may be gone by the time the action runs.
        if (!list)
            co_return;
        const bool restored = co_await list->controller()->restoreRecord(id);
        // A failure leaves both pages open without a message.
        if (!restored || !list)
            co_return;
        // The preview lies over the list and is closed first, if it still exists.
        if (*shown)
            (*shown)->close();
        list->finish(true);
    };
    auto *page = new NoteHistoryPreviewPage(new NoteHistoryPreviewController(record, [restore, self, preview, uuid] {
        content::startDetached(restore(self, preview, uuid), QStringLiteral("恢复历史版本失败"));
    }));
    *preview = page;
    MobileFullScreenHost::push(this, page);
}

// Takes the record by value: the coroutine outlives the call, and the row that started it may be
// gone when the dialog is answered.
QCoro::Task<void> NoteHistoryListPage::_showRestoreDialog(cloud_client::ZoltNoteRecord record)
{
    QPointer<NoteHistoryListPage> self(this);
    // An absent title is "此版本"; an empty one stays empty.
    const QString name = record.title ? *record.title : texts::kThisVersion;
    const bool confirmed = co_await NoteHistoryRestoreDialog::ask(this, name);
    // The page is checked first, since controller() below must not be reached once it is
    // destroyed.
    if (!self || !confirmed)
        co_return;
    const bool restored = co_await controller()->restoreRecord(record.uuid.toString());
    if (!self)
        co_return;
    // Shown in the window and before finish(), while the page is still there to name it. After a
    // failure the page stays open for another try.
    Toast::show(window(), restored ? texts::kRestored : texts::kRestoreFailed);
    if (restored)
        finish(true);
}

void NoteHistoryListPage::finish(bool restored)
{
    if (!_finished) {
        // Set before the signal, so neither a nested call from a receiver nor the destructor sends
        // a second one. A repeated call still closes the host; without a host only the signal goes
        // out.
        _finished = true;
        Q_EMIT closed(restored);
    }
    if (MobileFullScreenHost *host = MobileFullScreenHost::of(this))
        host->close();
}

} // namespace tavrio

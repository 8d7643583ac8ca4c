#pragma once

#include "app/view/mobile/note/history/note_history_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

class QStackedWidget;
class QVBoxLayout;

namespace tavrio {

class MobileFilledButton;
class MobileText;
class MobileTopBar;
class NoteHistoryItem;

// "历史版本": the versions of one note, pushed over the page that opened it.
// It ends with `closed(true)` after a restore.
class NoteHistoryListPage final : public ui_kit::MvcView<NoteHistoryController>
{
    Q_OBJECT

public:
    explicit NoteHistoryListPage(NoteHistoryController *controller, QWidget *parent = nullptr);
    ~NoteHistoryListPage() override;

    // Pushes the list of the note over the window of `context`.
    static NoteHistoryListPage *open(QWidget *context, const QString &noteId);

    MobileTopBar *topBar() const { return _bar; }
    // "loading", "error", "empty" or "list".
    QString shownState() const;
    MobileText *errorText() const { return _error; }
    MobileFilledButton *retryButton() const { return _retry; }
    QList<NoteHistoryItem *> items() const { return _items; }

    void _openPreview(const cloud_client::ZoltNoteRecord &record);
    QCoro::Task<void> _showRestoreDialog(cloud_client::ZoltNoteRecord record);
    // Closes the page; `restored` goes to whoever opened it.
    void finish(bool restored);

Q_SIGNALS:
    void closed(bool restored);

protected:
    void build() override;
    void rebuild() override;

private:
    MobileTopBar *_bar = nullptr;
    QStackedWidget *_states = nullptr;
    MobileText *_error = nullptr;
    MobileFilledButton *_retry = nullptr;
    QVBoxLayout *_rows = nullptr;
    QList<NoteHistoryItem *> _items;
    bool _finished = false;
};

} // namespace tavrio

#pragma once

#include "cloud_client/src/protocol/entity_records.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QList>

#include <optional>

namespace tavrio {

class NoteService;

// The stored versions of one note, newest first, and their restore.
class NoteHistoryController final : public ui_kit::MvcController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NoteHistoryController)

public:
    explicit NoteHistoryController(QString noteId, QObject *parent = nullptr);
    ~NoteHistoryController() override;

    const QString noteId;
    QList<cloud_client::ZoltNoteRecord> records;
    std::optional<QString> errorText;

    void onInitState(QWidget *context, ui_kit::MvcViewBase *state) override;
    QCoro::Task<void> loadHistory();
    QCoro::Task<bool> restoreRecord(QString recordUuid);

    // A record's title as listed, and its time: update time, else create time.
    static QString titleOf(const cloud_client::ZoltNoteRecord &record);
    static QString timeOf(const cloud_client::ZoltNoteRecord &record);

private:
    NoteService &noteService() const;
};

} // namespace tavrio

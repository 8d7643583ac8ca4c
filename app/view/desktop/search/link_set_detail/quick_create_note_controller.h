#pragma once

#include "cloud_client/src/protocol/note_records.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace editor {
class ZoltEditController;
}

namespace tavrio {

class NoteService;
class SmallNoteEditController;

// The quick note of a link set: a small editor whose save stores a rich-text
// note and hands it to `onCreated`.
class QuickCreateNoteController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QuickCreateNoteController)

public:
    static inline const QString kDefaultTitle = QStringLiteral("新建笔记");
    static constexpr int kPreviewBlocks = 6;

    explicit QuickCreateNoteController(std::function<void(const cloud_client::ZoltNote &)> onCreated,
                                       QObject *parent = nullptr);
    ~QuickCreateNoteController() override;

    SmallNoteEditController &small() const { return *_small; }
    bool isLoading() const { return _loading; }
    // Saving needs some text and no save on its way.
    bool canSave() const;

    void onInit();
    // Stores the note; true when one came back (the dialog then closes).
    QCoro::Task<bool> addNote();

    // The stored fields of the editor's document.
    static cloud_client::ZoltNote noteOf(editor::ZoltEditController &editor, QString json, QString tags);

Q_SIGNALS:
    void updateView();

private:
    std::function<void(const cloud_client::ZoltNote &)> _onCreated;
    std::unique_ptr<SmallNoteEditController> _small;
    bool _loading = false;
};

} // namespace tavrio

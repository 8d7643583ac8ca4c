/*
 * Holds the state that a preview of one note version reads: the record, a loading error, and the
 * editor or canvas built from it. The controller owns what it builds and lends bare pointers to
 * the view, which must drop them before the controller goes.
 */
#pragma once

#include "cloud_client/src/protocol/entity_records.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace tavrio {

class DMindMapController;
class NoteEditor;
class ZoltWebAssetsFileManager;

// One stored version of a note, prepared for reading: a read-only editor of
// a rich-text version, a canvas of a mind-map version, else its plain text.
class NoteHistoryPreviewController final : public ui_kit::MvcContextController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NoteHistoryPreviewController)

public:
    NoteHistoryPreviewController(cloud_client::ZoltNoteRecord record, std::function<void()> onRestore,
                                 QObject *parent = nullptr);
    // Defined in the .cpp file, because unique_ptr needs the full type to delete and the three
    // owned classes are just declared here.
    ~NoteHistoryPreviewController() override;

    const cloud_client::ZoltNoteRecord record;
    const std::function<void()> onRestore;
    // Set when preparing the content throws out of its builder; empty means no such failure.
    std::optional<QString> errorText;

    // Null before the editor is built, when building it failed, after disposal, and for versions
    // of another type.
    NoteEditor *editController() const { return _editor.get(); }
    DMindMapController *mindMapController() const { return _mindMap.get(); }

    bool isRichText() const;
    bool isMindMap() const;
    QStringList tags() const;
    QString updateTimeStr() const;
    QString displayTitle() const;

    void onInitState(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onDispose() override;

    QCoro::Task<void> _initContent();

private:
    void _initRichTextContent();
    QCoro::Task<void> _initMindMapContent();
    ZoltWebAssetsFileManager &assets();

    // Declared before the editor that points to it. Members are destroyed in reverse order, so the
    // assets outlive the editor.
    std::unique_ptr<ZoltWebAssetsFileManager> _assets;
    std::unique_ptr<NoteEditor> _editor;
    std::unique_ptr<DMindMapController> _mindMap;
};

} // namespace tavrio

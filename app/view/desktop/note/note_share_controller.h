#pragma once

#include "cloud_client/src/protocol/entity_records.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <memory>
#include <optional>

namespace tavrio {

class DMindMapController;
class NoteEditor;
class NoteService;
class ZoltWebAssetsFileManager;

// The page behind a share link: asks whether the share is public, checks the
// password otherwise, then loads the shared note read-only.
class NoteShareController final : public ui_kit::MvcContextController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NoteShareController)

public:
    static inline const QString kExported = QStringLiteral("导出成功：");
    static inline const QString kExportFailed = QStringLiteral("导出失败：");

    NoteShareController(QString shareId, std::optional<QString> initialPassword, QObject *parent = nullptr);
    ~NoteShareController() override;

    const QString shareId;
    const std::optional<QString> initialPassword;
    bool isPublicShare = false;
    bool isPasswordValid = false;
    std::optional<cloud_client::ZoltNote> note;
    // The password field's text: the password the server is asked with.
    QString password;

    bool isOpen() const { return isPublicShare || isPasswordValid; }
    bool isTextNote() const;
    bool isMindNote() const;
    NoteEditor *richTextEditor() const { return _richText.get(); }
    DMindMapController *mindMapController() const { return _mindMap.get(); }
    QString getCreateTime() const;
    QString getUpdateTime() const;

    void onInitState(QWidget *context, ui_kit::MvcViewBase *state) override;

    QCoro::Task<void> fetchShareInfo();
    QCoro::Task<void> fetchNoteInfo();

    void copyAsText();
    void copyAsRichText();
    QCoro::Task<void> copyAsMarkdown();
    void exportAsPdf();
    QCoro::Task<void> exportAsMarkdown();
    QCoro::Task<void> exportAsPng();
    // The name an export of the note is saved under.
    QString exportName(const QString &extension) const;
    // The mind map's PNG written to the chosen path; no toast of success without a write.
    static QCoro::Task<void> savePng(QPointer<QWidget> context, QByteArray png, QString name);

private:
    NoteService &noteService() const;
    ZoltWebAssetsFileManager &assets();
    void _initRichTextEditor();
    QCoro::Task<void> _initMindMapEditor();
    QCoro::Task<void> check();

    std::unique_ptr<ZoltWebAssetsFileManager> _assets;
    std::shared_ptr<NoteEditor> _richText;
    std::unique_ptr<DMindMapController> _mindMap;
};

} // namespace tavrio

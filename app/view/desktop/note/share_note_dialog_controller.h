#pragma once

#include "cloud_client/src/protocol/entity_records.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QPointer>

#include <optional>

namespace tavrio {

class NoteService;

// The share of one note as the dialog edits it: loaded from the server, or a
// new local record until "创建分享" stores it.
class ShareNoteDialogController final : public ui_kit::MvcController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShareNoteDialogController)

public:
    static inline const QString kCopied = QStringLiteral("复制成功!");
    static inline const QString kCreated = QStringLiteral("创建成功，已复制链接！");
    static inline const QString kUpdated = QStringLiteral("更新成功，已复制链接！");
    static inline const QString kDeleted = QStringLiteral("已删除分享!");
    static inline const QString kLoadFailed = QStringLiteral("加载分享信息失败: ");
    static inline const QString kCreateFailed = QStringLiteral("创建分享失败: ");
    static inline const QString kUpdateFailed = QStringLiteral("更新分享失败: ");
    static inline const QString kDeleteFailed = QStringLiteral("删除分享失败: ");
    static inline const QString kSharePath = QStringLiteral("/note/share/");

    // `toastContext` shows the toasts that come after the dialog has gone.
    explicit ShareNoteDialogController(cloud_client::ZoltNote note, QWidget *toastContext = nullptr,
                                       QObject *parent = nullptr);
    ~ShareNoteDialogController() override;

    const cloud_client::ZoltNote &note() const { return _note; }
    const std::optional<cloud_client::ZoltNoteShare> &share() const { return _share; }
    const std::optional<QString> &shareBaseUrl() const { return _shareBaseUrl; }
    bool isSaved() const { return _share && _share->id.has_value(); }
    bool isBusy() const { return _busy; }
    // Loaded, and public or protected by a password.
    bool canSave() const;
    QString shareLink() const;
    // The link of `share` under `baseUrl`; a base ending in "/" is not doubled.
    static QString linkOf(const QString &baseUrl, const cloud_client::ZoltNoteShare &share);

    void onInitState(QWidget *context, ui_kit::MvcViewBase *state) override;

    QCoro::Task<void> fetchShareInfo();
    void updatePublic(bool isPublic);
    void updatePassword(const QString &password);
    void generatePassword();
    QCoro::Task<void> upsertShare();
    void copyShareLink(const QString &toast = kCopied);
    // Starts the deletion; it ends after the dialog has closed.
    QCoro::Task<void> deleteShare();

private:
    NoteService &noteService() const;
    QWidget *toastTarget() const;

    cloud_client::ZoltNote _note;
    std::optional<cloud_client::ZoltNoteShare> _share;
    std::optional<QString> _shareBaseUrl;
    QPointer<QWidget> _context;
    QPointer<QWidget> _toastContext;
    bool _busy = false;
};

} // namespace tavrio

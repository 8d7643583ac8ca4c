/*
 * Declares the dialog widget in which a short note is written, tagged and stored. Callers go
 * through the static show(), whose task yields the note, or an empty optional when there is none
 * to hand on; callers must test it before use. The view holds the controller it was given for its
 * whole life, and tells its host through saved() and closeRequested() when to close.
 */
#pragma once

#include "cloud_client/src/protocol/note_records.h"
#include "editor/widget/edit_surface.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class QHBoxLayout;
class QLabel;
class QStackedWidget;

namespace tavrio {

class DesktopDialogHost;
class DesktopIconButton;
class ProgressRing;
class QuickCreateNoteController;
class StyledPushButton;

// "快速创建笔记": a 500 × 500 dialog with the small editor, its formatting
// buttons, the tag picker with the chosen tags and "保存".
class QuickCreateNoteView final : public QWidget
{
    Q_OBJECT

public:
    // The captions are static, so other code can find a button by its text, as toolButton() does
    // by tooltip, without repeating the literal.
    static inline const QString kTitle = QStringLiteral("快速创建笔记");
    static inline const QString kSave = QStringLiteral("保存");
    static inline const QString kClose = QStringLiteral("关闭");
    static inline const QString kBold = QStringLiteral("粗体");
    static inline const QString kItalic = QStringLiteral("斜体");
    static inline const QString kBullets = QStringLiteral("无序列表");
    static inline const QString kNumbers = QStringLiteral("有序列表");
    static inline const QString kImage = QStringLiteral("插入图片");
    static inline const QString kTags = QStringLiteral("标签");
    static constexpr int kSize = 500;

    // Takes the controller over.
    explicit QuickCreateNoteView(QuickCreateNoteController *controller, QWidget *parent = nullptr);
    ~QuickCreateNoteView() override;

    QuickCreateNoteController &controller() const { return *_controller; }
    // Null once the edit surface has been destroyed, since _surface is a QPointer; check before
    // use.
    editor::EditSurface *surface() const { return _surface; }
    StyledPushButton *saveButton() const { return _save; }
    DesktopIconButton *toolButton(const QString &tooltip) const;
    QStringList chipTags() const;

    // Opens the dialog; completes with the stored note once it has closed.
    static QCoro::Task<std::optional<cloud_client::ZoltNote>> show(QWidget *context);

Q_SIGNALS:
    // The note is stored: the host closes.
    void saved();
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    void rebuildChips();
    DesktopIconButton *addTool(QHBoxLayout *row, const QString &glyph, const QString &tooltip);

    QuickCreateNoteController *_controller;
    QStackedWidget *_stack;
    QWidget *_editorBox;
    QPointer<editor::EditSurface> _surface;
    // Starts as null, so code that runs before the label is made can test for it.
    QLabel *_length = nullptr;
    QWidget *_chips;
    QHBoxLayout *_chipRow;
    StyledPushButton *_save;
    ProgressRing *_saving;
    std::vector<DesktopIconButton *> _tools;
};

} // namespace tavrio

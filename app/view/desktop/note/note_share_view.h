/*
 * Declares a widget whose pages are built once and kept, while the view over the note itself comes
 * and goes with the controller's editor or map. State stays in the controller: the widget holds
 * pointers to its parts and no copy of the loading, password or note data. After build(), each
 * rebuild() reads the controller again and picks the page to show. The accessors expose the parts
 * without handing over ownership.
 */
#pragma once

#include "app/view/desktop/note/note_share_controller.h"
#include "app/view/desktop/note/note_menu_entries.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <vector>

class QLabel;
class QLineEdit;
class QStackedWidget;
class QVBoxLayout;

namespace editor {
class EditSurface;
}
namespace mindmap {
class MindMap;
}

namespace tavrio {

class DesktopIconButton;
class StyledPushButton;

// The page of a share link ("/note/share/:shareId?p="): a spinner while
// checking, the password prompt while locked, else the note read-only.
class NoteShareView final : public ui_kit::MvcView<NoteShareController>
{
    Q_OBJECT

public:
    static inline const QString kPageName = QStringLiteral("NoteShareView");
    static inline const QString kPasswordHint = QStringLiteral("请输入访问密码");
    static inline const QString kConfirm = QStringLiteral("确定");
    static inline const QString kBack = QStringLiteral("返回");
    static inline const QString kMore = QStringLiteral("更多");
    static inline const QString kNoContent = QStringLiteral("笔记内容为空");
    static inline const QString kMissing = QStringLiteral("分享的笔记不存在或已被删除");

    static void registerPage();

    // The controller owns the editor and map shown here, so it has to live until the destructor
    // has released the views over them.
    explicit NoteShareView(NoteShareController *controller, QWidget *parent = nullptr);
    ~NoteShareView() override;

    // (window width - 1400) / 2, at least 20.
    static int sideMargin(int windowWidth);

    QStackedWidget *states() const { return _states; }
    QWidget *loadingPage() const { return _loading; }
    QWidget *passwordPage() const { return _passwordPage; }
    QWidget *notePage() const { return _notePage; }
    QLineEdit *passwordField() const { return _password; }
    StyledPushButton *confirmButton() const { return _confirm; }
    QLabel *titleLabel() const { return _title; }
    QLabel *stateLabel() const { return _stateLabel; }
    // Null until the controller has a text editor, and replaced when that editor changes, so do
    // not keep the pointer across a rebuild().
    editor::EditSurface *surface() const { return _surface; }
    mindmap::MindMap *canvas() const { return _canvas; }
    DesktopIconButton *moreButton() const { return _more; }
    std::vector<NoteMenuEntry> menuEntries();
    void showNoteInfo();

protected:
    void build() override;
    void rebuild() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildPwdContent();
    QWidget *buildShareContent();
    void bindContent();
    void releaseContent();
    void applyMargin();
    void goBack();

    QStackedWidget *_states = nullptr;
    QWidget *_loading = nullptr;
    QWidget *_passwordPage = nullptr;
    QWidget *_notePage = nullptr;
    QLineEdit *_password = nullptr;
    StyledPushButton *_confirm = nullptr;
    QLabel *_title = nullptr;
    DesktopIconButton *_more = nullptr;
    QVBoxLayout *_contentLayout = nullptr;
    QStackedWidget *_contentStates = nullptr;
    QWidget *_contentSpinner = nullptr;
    QLabel *_stateLabel = nullptr;
    QWidget *_contentHost = nullptr;
    editor::EditSurface *_surface = nullptr;
    mindmap::MindMap *_canvas = nullptr;
    // Address of the editor or map the current view was built for; only compared, never
    // dereferenced, and null when nothing is bound.
    const void *_bound = nullptr;
};

} // namespace tavrio

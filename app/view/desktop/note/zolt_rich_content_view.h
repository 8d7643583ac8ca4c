#pragma once

#include "app/service/note/note_tab_service_impl.h"
#include "app/view/desktop/note/note_title_field.h"
#include "editor/theme/edit_theme.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QSplitter;
class QStackedWidget;

namespace editor {
class EditSurface;
class ModalContainer;
class YsEditController;
} // namespace editor

namespace tavrio {

class DesktopIconButton;
struct NoteMenuEntry;
class ProgressRing;
class NoteMetadataRow;
class NoteTitleField;
class OutlineTree;
class ZoltRichContentController;

// The desktop view of a rich-text note or document node: the editor with its
// title and metadata header, the outline at the left and the small toolbar
// in the top right corner.
class ZoltRichContentView final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kTitleHint = QStringLiteral("笔记标题");
    static inline const QString kBodyName = QStringLiteral("笔记内容");
    static inline const QString kDeletedText = QStringLiteral("该笔记已被删除，内容只读且不会保存");
    static constexpr int kToolbarHeight = 32;
    // Kept between the title's text and the toolbar.
    static constexpr int kTitleToolbarGap = 8;
    // The editor's width beside the outline: the divider stops there.
    static constexpr int kEditorMinWidth = 400;

    explicit ZoltRichContentView(ZoltRichContentController &controller, QWidget *parent = nullptr);
    ~ZoltRichContentView() override;

    ZoltRichContentController &controller() const { return _controller; }
    editor::EditSurface *surface() const;
    QLineEdit *titleField() const;
    NoteMetadataRow *metadataRow() const;
    DesktopIconButton *saveButton() const { return _save; }
    DesktopIconButton *previewButton() const { return _preview; }
    DesktopIconButton *outlineButton() const { return _outlineButton; }
    DesktopIconButton *moreButton() const { return _more; }
    QWidget *outlinePane() const { return _outlinePane; }
    OutlineTree *outlineTree() const { return _outlineTree; }
    QLabel *stateLabel() const { return _stateLabel; }
    // The entries of the "更多" menu as texts, in order, submenus as "A/B".
    QStringList menuTexts() const;
    // What assistive tools call the title field and the body: a document's view names them so.
    void setAccessibleNames(const QString &title, const QString &body);

    // A note's page built again: where the keyboard was in the note when its page was
    // last left, given back as the editor binds, instead of the title a note just opened
    // gives it to; and who keeps each new place.
    void carryKeyboardSpot(std::optional<NoteKeyboardSpot> spot, std::function<void(const NoteKeyboardSpot &)> keep);

    // The titles the app gives a new item: opened with one, the title field selects
    // it, so the first keys replace it.
    void setGivenTitles(QStringList titles) { _givenTitles = std::move(titles); }

    void showMenu();
    void showNoteInfo();
    void showTagPicker(QWidget *anchor);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::vector<NoteMenuEntry> menuEntries();
    void rebuild();
    void bindEditor();
    editor::EditTheme editorTheme() const;
    void releaseEditor();
    void placeToolbar();
    // Keeps the title's text clear of the toolbar floating over its line.
    void fitTitle();
    QWidget *buildHeader();
    void giveBodyTheKeyboard();
    void keepKeyboardSpot(bool inBody);
    // Gives the first bind's keyboard to the carried spot or, for a note just opened, to the title.
    void placeFirstKeyboard();

    ZoltRichContentController &_controller;
    QSplitter *_split;
    QWidget *_outlinePane;
    OutlineTree *_outlineTree;
    QStackedWidget *_editorStack;
    ProgressRing *_loading;
    QLabel *_stateLabel;
    QWidget *_editorPage;
    QLabel *_deletedBanner;
    QPointer<editor::ModalContainer> _container;
    QPointer<editor::EditSurface> _surface;
    editor::YsEditController *_bound = nullptr;
    QPointer<NoteTitleField> _title;
    KeyboardPlace _keyboard;
    std::optional<NoteKeyboardSpot> _carried;
    std::function<void(const NoteKeyboardSpot &)> _keepSpot;
    QStringList _givenTitles;
    bool _everBound = false;
    QString _titleName = kTitleHint;
    QString _bodyName = kBodyName;
    QPointer<NoteMetadataRow> _metadata;
    QWidget *_toolbar;
    DesktopIconButton *_save;
    DesktopIconButton *_preview;
    DesktopIconButton *_outlineButton;
    DesktopIconButton *_more;
};

} // namespace tavrio

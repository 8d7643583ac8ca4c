#pragma once

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QStackedWidget;

namespace editor {
class EditSurface;
class YsEditController;
class ZoltEditMobileToolbar;
} // namespace editor

namespace tavrio {

class MobileNoteDetailController;
class MobileNoteInfoPanel;

// The body of a rich-text note on the phone: the block editor whose header
// (the title field, then the date and tags line) scrolls with the blocks,
// inside the mobile editing toolbar.
class MobileNoteRichBody final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeaderHeight = 104;
    static constexpr int kTitleHeight = 40;

    explicit MobileNoteRichBody(MobileNoteDetailController &controller, QWidget *parent = nullptr);
    ~MobileNoteRichBody() override;

    // Binds the controller's editor when it changed and shows its values.
    void refresh();
    // Lets go of the editor before it or this body goes.
    void releaseEditor();

    QLineEdit *titleField() const;
    MobileNoteInfoPanel *infoPanel() const;
    editor::EditSurface *surface() const;

Q_SIGNALS:
    void tagSheetRequested();
    void dateSearchRequested();
    void tagSearchRequested(const QString &tag);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void bindEditor();
    QWidget *buildHeader();

    MobileNoteDetailController &_controller;
    QStackedWidget *_stack;
    QWidget *_editorPage;
    QPointer<editor::ZoltEditMobileToolbar> _toolbar;
    QPointer<editor::EditSurface> _surface;
    QPointer<QLineEdit> _title;
    QPointer<MobileNoteInfoPanel> _info;
    editor::YsEditController *_bound = nullptr;
    QString _infoShown;
    // Set when an empty note's editor is bound; the title takes the focus on its first show.
    bool _titleWantsFocus = false;
};

} // namespace tavrio

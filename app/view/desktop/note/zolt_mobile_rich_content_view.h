#pragma once

#include "app/view/desktop/note/note_title_field.h"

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

class MobileNoteInfoPanel;
class NoteTitleField;
class ZoltRichContentController;

// The phone view of a rich-text note: a header of the title and the date
// and tags line above the editor, with the mobile editing toolbar under it.
class ZoltMobileRichContentView final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kTitleHint = QStringLiteral("标题");
    static constexpr int kHeaderHeight = 104;

    explicit ZoltMobileRichContentView(ZoltRichContentController &controller, QWidget *parent = nullptr);
    ~ZoltMobileRichContentView() override;

    QLineEdit *titleField() const;
    MobileNoteInfoPanel *infoPanel() const;
    editor::EditSurface *surface() const;
    // The editor takes the keyboard once it is bound and painted in its
    // place: asked earlier, the caret scrolls the header out of a view not
    // yet at its size.
    void takeKeyboardOnceBound();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    void bindEditor();
    void releaseEditor();
    QWidget *buildHeader();

    ZoltRichContentController &_controller;
    QStackedWidget *_stack;
    QWidget *_editorPage;
    QPointer<editor::ZoltEditMobileToolbar> _toolbar;
    QPointer<editor::EditSurface> _surface;
    QPointer<NoteTitleField> _title;
    KeyboardPlace _keyboard;
    bool _keyboardOnPaint = false;
    QPointer<MobileNoteInfoPanel> _info;
    editor::YsEditController *_bound = nullptr;
};

} // namespace tavrio

#pragma once

#include <QObject>

#include <qcoro/qcorotask.h>

#include <memory>

class QWidget;

namespace crdt {
class YDoc;
}

namespace editor {
class YsEditController;
class ZoltEditMobileToolbarController;
} // namespace editor

namespace tavrio {

class TagPopupController;
class ZoltWebAssetsFileManager;

// A small rich-text editor on a fresh empty document with the mobile
// formatting toolbar and a tag picker, for the quick-create views.
class SmallNoteEditController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SmallNoteEditController)

public:
    explicit SmallNoteEditController(QString spaceId = {}, QObject *parent = nullptr);
    ~SmallNoteEditController() override;

    editor::YsEditController *editController() const { return _editor.get(); }
    editor::ZoltEditMobileToolbarController *toolbarController() const { return _toolbar.get(); }
    TagPopupController &tagPopupController();

    void onInit();
    void onReplace(SmallNoteEditController &old);
    // Lets the user pick an image file and inserts it at the caret.
    QCoro::Task<void> insertImage(QWidget *context);

Q_SIGNALS:
    void updateView();

private:
    void initEditor();

    QString _spaceId;
    std::shared_ptr<crdt::YDoc> _doc;
    std::unique_ptr<ZoltWebAssetsFileManager> _assets;
    std::unique_ptr<editor::YsEditController> _editor;
    std::unique_ptr<editor::ZoltEditMobileToolbarController> _toolbar;
    TagPopupController *_tagPopup = nullptr;
};

} // namespace tavrio

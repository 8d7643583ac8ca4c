#pragma once

#include <QPointer>
#include <QWidget>

class QStackedWidget;

namespace mindmap {
class MindMap;
}

namespace tavrio {

class MobileNoteDetailController;
class MobileNoteInfoPanel;

// The body of a mind-map note on the phone: the date and tags line above the
// canvas, which fills the rest of the page. No title field: the app bar shows it.
class MobileNoteMindBody final : public QWidget
{
    Q_OBJECT

public:
    explicit MobileNoteMindBody(MobileNoteDetailController &controller, QWidget *parent = nullptr);
    ~MobileNoteMindBody() override;

    void refresh();
    void releaseMap();

    MobileNoteInfoPanel *infoPanel() const { return _info; }
    mindmap::MindMap *canvas() const;

Q_SIGNALS:
    void tagSheetRequested();
    void dateSearchRequested();
    void tagSearchRequested(const QString &tag);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MobileNoteDetailController &_controller;
    QStackedWidget *_stack;
    QWidget *_content;
    MobileNoteInfoPanel *_info;
    QPointer<mindmap::MindMap> _canvas;
};

} // namespace tavrio

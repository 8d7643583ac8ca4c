#pragma once

#include <QPointer>
#include <QWidget>

class QStackedWidget;

namespace mindmap {
class MindMap;
}

namespace tavrio {

class MobileNoteInfoPanel;
class ZoltMindContentController;

// The phone view of a mind map: the date and tags line, then the canvas.
class ZoltMobileMindContentView final : public QWidget
{
    Q_OBJECT

public:
    explicit ZoltMobileMindContentView(ZoltMindContentController &controller, QWidget *parent = nullptr);
    ~ZoltMobileMindContentView() override;

    MobileNoteInfoPanel *infoPanel() const { return _info; }
    mindmap::MindMap *canvas() const;

private:
    void rebuild();
    void releaseMap();

    ZoltMindContentController &_controller;
    QStackedWidget *_stack;
    QWidget *_content;
    MobileNoteInfoPanel *_info;
    QPointer<mindmap::MindMap> _canvas;
};

} // namespace tavrio

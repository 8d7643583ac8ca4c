#pragma once

#include <QWidget>

class QScrollArea;

namespace ui_kit {

class DropMenuWidget;
class DropMenuEntryView;

// The card of one open level: a scrolling column of entry views.
class DropMenuPanel final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DropMenuPanel)

public:
    DropMenuPanel(DropMenuWidget *menu, int level);
    ~DropMenuPanel() override;

    QList<DropMenuEntryView *> entries() const { return _entries; }
    QSize contentSize() const;
    void refreshHighlights();
    void focusFirstEntry();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DropMenuWidget *_menu;
    int _level;
    QScrollArea *_scroll;
    QList<DropMenuEntryView *> _entries;
};

} // namespace ui_kit

#pragma once

#include <QWidget>

#include <vector>

class QVBoxLayout;

namespace tavrio {

// A titled group of a pane: the title, then the children one under another.
class SettingsSection : public QWidget
{
    Q_OBJECT

public:
    SettingsSection(QWidget *title, const std::vector<QWidget *> &children, QWidget *parent = nullptr);

    QWidget *title() const { return _title; }
    void addChild(QWidget *child);

private:
    QWidget *_title;
    QVBoxLayout *_column;
};

} // namespace tavrio

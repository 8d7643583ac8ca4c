#pragma once

#include <QWidget>

class QAbstractButton;

namespace tavrio {

// What the editor area shows while no node is open: a document icon,
// "请选择文档", a hint and "显示文档树".
class MobileDocGroupEmptyState final : public QWidget
{
    Q_OBJECT

public:
    explicit MobileDocGroupEmptyState(QWidget *parent = nullptr);

    QAbstractButton *showTreeButton() const { return _showTree; }

Q_SIGNALS:
    void showTreeRequested();

private:
    QAbstractButton *_showTree;
};

} // namespace tavrio

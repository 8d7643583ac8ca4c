#pragma once

#include <QWidget>

namespace tavrio {

class DetailPanelController;

// An empty pane on the chat's right until the detail panel with its todo and
// spec tabs replaces it.
class DetailPanelView final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kName = QStringLiteral("详情面板");

    explicit DetailPanelView(DetailPanelController *controller, QWidget *parent = nullptr);

    DetailPanelController *controller() const { return _controller; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DetailPanelController *_controller;
};

} // namespace tavrio

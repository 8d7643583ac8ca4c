#pragma once

#include <QWidget>

namespace tavrio {

class SpecDetailController;

// One spec's tab: status, title, priority and tags, its age and its content.
class SpecDetailView final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kMissing = QStringLiteral("Spec 不存在");
    static inline const QString kNoContent = QStringLiteral("暂无详细内容");

    explicit SpecDetailView(SpecDetailController *controller, QWidget *parent = nullptr);

private:
    void _rebuild();

    SpecDetailController *_controller;
};

} // namespace tavrio

#pragma once

#include <QWidget>

class QVBoxLayout;

namespace tavrio {

class SpecListController;

// The spec list tab: one row per spec; a row opens the spec's own tab.
class SpecListView final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kEmpty = QStringLiteral("暂无规格说明");

    explicit SpecListView(SpecListController *controller, QWidget *parent = nullptr);
    ~SpecListView() override;

private:
    void _rebuild();

    SpecListController *_controller;
    QVBoxLayout *_column;
};

} // namespace tavrio

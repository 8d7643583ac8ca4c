#pragma once

#include "app/widgets/ai/work_popups/spec_item_data.h"

#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace tavrio {

class CountTabButton;

// The mobile spec list with the tabs 全部, 进行中 and 已完成; it always shows
// the list its button holds and hands every change to the button.
class SpecBottomSheet final : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kHeightShare = 0.65;
    static inline const QString kTitle = QStringLiteral("规格说明");

    explicit SpecBottomSheet(QList<SpecItemData> specs, QWidget *parent = nullptr);

    void setSpecs(QList<SpecItemData> specs);
    QList<SpecItemData> filteredSpecs() const;
    int countByStatus(const QString &status) const;
    void selectTab(int index);
    int currentTab() const { return _tab; }

Q_SIGNALS:
    void refreshRequested();
    void viewRequested(const tavrio::SpecItemData &spec);
    void editRequested(const tavrio::SpecItemData &spec);
    void deleteRequested(const tavrio::SpecItemData &spec);
    void statusTapped(const tavrio::SpecItemData &spec);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();

    QList<SpecItemData> _specs;
    int _tab = 0;
    QList<CountTabButton *> _tabs;
    QWidget *_body = nullptr;
    QVBoxLayout *_column = nullptr;
};

} // namespace tavrio

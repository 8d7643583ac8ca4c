#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace tavrio {

class DesktopSidebarSearchField;
class TagPopupController;

// One row of the tag list: a selected name is tinted, bold and checked.
class TagPopupRow final : public QAbstractButton
{
    Q_OBJECT

public:
    TagPopupRow(const QString &name, bool selected, bool isAddRow, QWidget *parent = nullptr);
    bool isSelectedTag() const { return _selected; }
    QSize sizeHint() const override { return QSize(200, 34); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool _selected;
    bool _addRow;
};

// The floating tag picker over a TagPopupController: filter, toggle, add.
class TagPopupWidget final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kHint = QStringLiteral("搜索标签...");
    static inline const QString kAddPrefix = QStringLiteral("添加标签：");

    TagPopupWidget(TagPopupController &controller, std::function<void()> onChanged = {}, bool singleSelect = false,
                   QWidget *parent = nullptr);

    DesktopSidebarSearchField *searchField() const { return _search; }
    QList<TagPopupRow *> rows() const;
    TagPopupRow *addRow() const { return _addRow; }
    void toggle(const QString &name);
    void add();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();

    TagPopupController &_controller;
    std::function<void()> _onChanged;
    bool _singleSelect;
    DesktopSidebarSearchField *_search;
    TagPopupRow *_addRow = nullptr;
    QWidget *_list;
    QVBoxLayout *_listLayout;
};

} // namespace tavrio

#pragma once

#include <QWidget>

class QHBoxLayout;

namespace tavrio {

class SpecActionIcon;
class SpecDetailController;

// One spec's tab: status, title, priority and tags, its age and its content,
// with "阅读全文" and a "更多" menu in the header.
class SpecDetailView final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kMissing = QStringLiteral("Spec 不存在");
    static inline const QString kNoContent = QStringLiteral("暂无详细内容");
    static inline const QString kMore = QStringLiteral("更多");

    explicit SpecDetailView(SpecDetailController *controller, QWidget *parent = nullptr);

    SpecActionIcon *readAllAction() const { return _readAll; }
    SpecActionIcon *moreAction() const { return _more; }
    void showMoreMenu();
    void showFullContent();

private:
    void _rebuild();
    QWidget *_buildHeader();
    QWidget *_buildMeta();

    SpecDetailController *_controller;
    SpecActionIcon *_readAll = nullptr;
    SpecActionIcon *_more = nullptr;
};

} // namespace tavrio

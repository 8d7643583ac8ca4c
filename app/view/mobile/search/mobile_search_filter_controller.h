#pragma once

#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QDateTime>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace tavrio {

class MobileSearchController;
class TagPopupController;

// The filter drawer's state: the tags of the searched kind (loaded at each
// opening, kept while the kind stays) and the hand-over of every choice to
// the page's search controller, which owns the filters.
class MobileSearchFilterController final : public ui_kit::MvcContextController, public ui_kit::MvcMixin
{
    Q_OBJECT

public:
    using TagLoader = std::function<QCoro::Task<QStringList>(QString kind)>;

    explicit MobileSearchFilterController(MobileSearchController *search, QObject *parent = nullptr);
    ~MobileSearchFilterController() override;

    // "doc" for 文档, "task" for 任务, otherwise "note".
    QString currentTagType() const;
    bool hasTagFilter() const;
    bool hasDateFilter() const;
    MobileSearchController *searchController() const { return _search; }
    TagPopupController &tagController() const { return *_tags; }
    const std::optional<QString> &loadedTagType() const { return _loadedType; }
    // The serial of the load whose end clears the loading flag; 0 when none.
    int trackedLoad() const { return _tracked; }

    QCoro::Task<void> initTagsIfNeeded(bool force = false);
    void selectTag(const QString &tag);
    void clearTagFilter();
    void clearDateFilter();
    void updateDateFilter(const std::optional<QDateTime> &date);
    void setTaskSearchMode(const QString &mode);

    // Tests put their own tag source in; new tag controllers take it.
    void setTagLoader(TagLoader loader) { _loader = std::move(loader); }

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;

private:
    void copySelectedTags();
    void makeTagController(const QString &kind);
    QCoro::Task<void> track(int serial, QString kind);

    QPointer<MobileSearchController> _search;
    std::shared_ptr<TagPopupController> _tags;
    std::shared_ptr<int> _serials = std::make_shared<int>(0);
    int _tracked = 0;
    std::optional<QString> _loadedType;
    TagLoader _loader;
};

} // namespace tavrio

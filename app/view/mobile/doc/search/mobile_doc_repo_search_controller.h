#pragma once

#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace tavrio {

class DocServiceImpl;
struct EditEvent;
class TagPopupController;

namespace global_search {
class DocSearchResult;
}

// The search of one repository's documents by keyword, narrowed by a
// creation day and a tag; all three must hold for a hit.
class MobileDocRepoSearchController final : public ui_kit::MvcContextController, public ui_kit::MvcMixin
{
    Q_OBJECT

public:
    using Hit = std::shared_ptr<const global_search::DocSearchResult>;

    MobileDocRepoSearchController(std::optional<QDateTime> date, std::optional<QString> tag, QString docRepoId,
                                  QObject *parent = nullptr);
    ~MobileDocRepoSearchController() override;

    QString docRepoId;
    QString keyword;
    QList<Hit> results;
    bool hasError = false;
    std::optional<QString> tag;
    std::optional<QDateTime> date;

    TagPopupController &tagPicker() const { return *_tagPicker; }
    bool hasTagFilter() const { return tag && !tag->isEmpty(); }

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;

    void setKeyword(const QString &text);
    QCoro::Task<void> performSearch();
    void updateTagFilter(const std::optional<QString> &next);
    void updateDateFilter(const std::optional<QDateTime> &next);
    void clearDateFilter();
    void removeFocus();
    // A tap on a tag chip of the filter drawer: toggled in the picker, then
    // the picker's first selected tag (or none) becomes the filter.
    void toggleDrawerTag(const QString &name);

    // Reads a route's "date" text (ISO, local) into a time; none when it is no time.
    static std::optional<QDateTime> parseRouteDate(const QString &text);

Q_SIGNALS:
    void focusRemovalRequested();

private:
    DocServiceImpl &docService();
    // The repository deleted on another device: the search leaves for the repository list.
    void onDeletedElsewhere(const EditEvent &event);

    DocServiceImpl *_docService = nullptr;
    std::shared_ptr<TagPopupController> _tagPicker;
    // Only the newest search stores its answer: one that an older search
    // overtook never replaces newer results.
    std::shared_ptr<int> _serial = std::make_shared<int>(0);
    QString _spaceId;
};

} // namespace tavrio

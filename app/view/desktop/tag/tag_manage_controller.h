#pragma once

#include "local_store/src/services/zolt_tag.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace tavrio {

class TagService;

// The tag management page: the space's tags with their counts, the search
// and sort, and the edit dialog's texts and choices, which outlast the dialog.
class TagManageController final : public ui_kit::MvcContextController
{
    Q_OBJECT

public:
    static inline const QString kDefaultColor = QStringLiteral("#1976D2");
    static inline const QString kDefaultIcon = QStringLiteral("label");
    static inline const QString kNameEmpty = QStringLiteral("请输入标签名称");
    static inline const QString kCreated = QStringLiteral("创建成功");
    static inline const QString kUpdated = QStringLiteral("更新成功");
    static inline const QString kDeleted = QStringLiteral("删除成功");
    static inline const QString kFailedPrefix = QStringLiteral("操作失败：");
    static inline const QString kGone = QStringLiteral("该标签已被删除");
    static const QStringList kColors;
    // Icon ids and their glyphs of the icon font, in the order offered.
    static const QList<std::pair<QString, QString>> kIcons;

    explicit TagManageController(QObject *parent = nullptr);
    ~TagManageController() override;

    TagService *tagService() const { return _tagService; }
    // Tests hand in the service; the page takes the current space's.
    void setTagService(TagService *service) { _tagService = service; }

    const QList<local_store::ZoltTag> &allTags() const { return _allTags; }
    const QList<local_store::ZoltTag> &filteredTags() const { return _filteredTags; }
    const QList<local_store::TagStatistics> &statistics() const { return _statistics; }
    const QString &searchKeyword() const { return _searchKeyword; }
    bool sortByUsage() const { return _sortByUsage; }
    const std::optional<local_store::ZoltTag> &editingTag() const { return _editingTag; }
    const QString &selectedColor() const { return _selectedColor; }
    const QString &selectedIcon() const { return _selectedIcon; }
    bool isLoading() const override { return _loads > 0; }

    // The edit dialog's field texts.
    QString nameText;
    QString descriptionText;

    void onInitState(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onDidUpdateWidget(QWidget *context, ui_kit::MvcController *old) override;

    QCoro::Task<void> loadData();
    void onSearch(const QString &text);
    QCoro::Task<void> toggleSort();
    void onSelectColor(const QString &color);
    void onSelectIcon(const QString &icon);
    // The counts of the tag's statistics entry; 0 and 0 without one.
    std::pair<qint64, qint64> taskAndNoteCount(const QString &name) const;
    // False for a name that is empty once trimmed: the dialog stays open.
    bool hasValidName() const { return !nameText.trimmed().isEmpty(); }

    // "新建标签": empty fields and the default colour and icon.
    void beginCreate();
    // Fills the fields from the tag and keeps it as the one being edited.
    void beginEdit(const local_store::ZoltTag &tag);
    QCoro::Task<void> onCreateTag();
    QCoro::Task<void> onUpdateTag();
    // The tag as stored now, so an edit begun on the list shown changes only what
    // it changes; none when it was deleted meanwhile, which is said.
    QCoro::Task<std::optional<local_store::ZoltTag>> storedTag(QString uuid);
    // Asks `confirmDelete` first and acts only on yes.
    QCoro::Task<void> onDeleteTag(local_store::ZoltTag tag);
    std::function<QCoro::Task<bool>(const local_store::ZoltTag &)> confirmDelete;

private:
    void applyFilter();
    void clearEditControllers();
    void toast(const QString &message);

    TagService *_tagService = nullptr;
    QList<local_store::ZoltTag> _allTags;
    QList<local_store::ZoltTag> _filteredTags;
    QList<local_store::TagStatistics> _statistics;
    QString _searchKeyword;
    bool _sortByUsage = true;
    std::optional<local_store::ZoltTag> _editingTag;
    QString _selectedColor = kDefaultColor;
    QString _selectedIcon = kDefaultIcon;
    // Loads and saves may overlap; the page is loading while any runs.
    int _loads = 0;
    int _loadGeneration = 0;
};

} // namespace tavrio

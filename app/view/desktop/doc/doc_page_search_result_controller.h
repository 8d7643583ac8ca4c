#pragma once

#include "app/view/desktop/doc/doc_search_helper.h"
#include "app/view/desktop/doc/duvu_zir_tree_controller.h"

#include <QObject>
#include <QPointer>

namespace tavrio {

// One search result on screen: its keyword as typed, the hit node with its lines, and
// whether the lines show. A rebuilt pane hands the fresh controller the previous one,
// so a collapsed result stays collapsed.
class DocPageSearchResultController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocPageSearchResultController)

public:
    DocPageSearchResultController(QString keyword, SearchResult result, bool expanded = true,
                                  QObject *parent = nullptr);

    const QString &keyword() const { return _keyword; }
    const SearchResult &result() const { return _result; }
    bool expanded() const { return _expanded; }
    void toggleExpanded();
    DuvuZirTreeController *treeController() const { return _treeController; }

    // Finds the pane's tree controller, the enclosing view's.
    void onInitState(DuvuZirTreeController *treeController) { _treeController = treeController; }
    // Takes over keyword, result, expanded flag and tree controller.
    void onDidUpdateWidget(const DocPageSearchResultController &old);

    // Opens the node, revealing it in the tree; with a hit, the content jumps to its line.
    void openDocNode(std::optional<SearchItem> searchItem = std::nullopt);

signals:
    void updateView();

private:
    QString _keyword;
    SearchResult _result;
    bool _expanded;
    QPointer<DuvuZirTreeController> _treeController;
};

} // namespace tavrio

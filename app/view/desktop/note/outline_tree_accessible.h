#pragma once

#include <QAccessibleWidget>

#include <map>

namespace editor {
class ZoltBlock;
}

namespace tavrio {

class OutlineTree;

// The outline for screen readers: a tree whose items are the visible headings,
// each named by its text and described by its level ("H2").
class OutlineTreeAccessible final : public QAccessibleWidget
{
public:
    explicit OutlineTreeAccessible(OutlineTree *tree);
    ~OutlineTreeAccessible() override;

    // Puts the outline's factory in place once; trees call it as they are made.
    static void installFactory();

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

    OutlineTree *tree() const;

private:
    // One interface per heading block while this one lives: a row keeps its
    // identity as the rows above it fold and unfold.
    mutable std::map<const editor::ZoltBlock *, QAccessible::Id> _rows;
};

} // namespace tavrio

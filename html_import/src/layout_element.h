/*
 * Gives the layout elements a common base on top of StyledElement and one concrete class per kind,
 * all made from a single template.
 */
#pragma once

#include "html_import/src/styled_element.h"

namespace html_import {

// Elements that arrange their children: details and the table structure.
class LayoutElement : public StyledElement
{
public:
    using StyledElement::StyledElement;
};

// The kind is a template argument, so it needs no field, and each alias below is a distinct type.
template<ElementKind K>
class LayoutKind final : public LayoutElement
{
public:
    using LayoutElement::LayoutElement;
    ElementKind kind() const override { return K; }
};

using DetailsContentElement = LayoutKind<ElementKind::detailsContent>;
using EmptyLayoutElement = LayoutKind<ElementKind::emptyLayout>;
using TableLayoutElement = LayoutKind<ElementKind::tableLayout>;
using TableSectionLayoutElement = LayoutKind<ElementKind::tableSectionLayout>;
using TableRowLayoutElement = LayoutKind<ElementKind::tableRowLayout>;

} // namespace html_import

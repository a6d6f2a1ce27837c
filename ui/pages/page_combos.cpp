/*
 * Keeps each declared combo box's items and selected position by skin name, and refuses names that
 * were never declared. Fill and Select keep the selection at either -1 or a valid index into the
 * items.
 */
#include "ui/pages/page_combos.h"

bool PageCombos::Fill(const std::wstring& name, const std::vector<std::wstring>& items, int selection)
{
    auto found = m_boxes.find(name);
    if (found == m_boxes.end())
        return false;
    found->second.items = items;
    // The selection is cleared first, so a selection that Select rejects, such as 5 with three
    // items, leaves nothing selected.
    found->second.selection = -1;
    Select(name, selection);
    return true;
}

bool PageCombos::Select(const std::wstring& name, int index)
{
    auto found = m_boxes.find(name);
    if (found == m_boxes.end() || index < 0 || index >= static_cast<int>(found->second.items.size()))
        return false;
    found->second.selection = index;
    return true;
}

std::vector<std::wstring> PageCombos::Items(const std::wstring& name) const
{
    auto found = m_boxes.find(name);
    return found == m_boxes.end() ? std::vector<std::wstring>{} : found->second.items;
}

int PageCombos::Selection(const std::wstring& name) const
{
    auto found = m_boxes.find(name);
    return found == m_boxes.end() ? -1 : found->second.selection;
}

std::wstring PageCombos::SelectedText(const std::wstring& name) const
{
    auto found = m_boxes.find(name);
    // The -1 check is enough because Fill and Select never store an index outside the items.
    if (found == m_boxes.end() || found->second.selection < 0)
        return {};
    return found->second.items[static_cast<size_t>(found->second.selection)];
}

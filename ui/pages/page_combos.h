// The item lists and selections of a page's combo boxes, by skin name: what the
// page has put into each box, and what the control table's row shows of it.
#pragma once

#include <map>
#include <string>
#include <vector>

class PageCombos {
public:
    // Makes the box known to the page (empty, nothing selected).
    void Declare(const std::wstring& name) { m_boxes[name]; }
    bool Has(const std::wstring& name) const { return m_boxes.count(name) != 0; }

    // Empties the box and adds `items`; selects `selection` when it names an item.
    // False when the page has no such box.
    bool Fill(const std::wstring& name, const std::vector<std::wstring>& items, int selection);
    // Selects item `index`; false when the box or the item does not exist.
    bool Select(const std::wstring& name, int index);

    std::vector<std::wstring> Items(const std::wstring& name) const;
    int Selection(const std::wstring& name) const;
    // The selected item's text; empty when nothing is selected.
    std::wstring SelectedText(const std::wstring& name) const;

private:
    struct Box {
        std::vector<std::wstring> items;
        int selection = -1;
    };
    std::map<std::wstring, Box> m_boxes;
};

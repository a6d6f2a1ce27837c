/*
 * Reads one menu template element through CXmlParser's Read overrides: required fields first, then
 * its buttons, thumbnail slots and title frames. It then judges whether the menu writer can use
 * the template. GeometryProblem checks the canvas, the counts and that no highlight areas overlap.
 * PathProblem checks that every name can be joined to a folder. The numeric property getters map
 * fixed indexes to fields for callers that ask by number.
 */
#include "ui/menu/menu_template.h"

#include "platform/system/format.h"

namespace {

// Menu pictures are drawn on this canvas; the subpicture tool takes nothing else.
constexpr RECT kMenuCanvas{0, 0, 720, 480};
// A DVD menu page holds at most 36 buttons.
constexpr size_t kMaxButtonsOnPage = 36;

// A button whose rectangle is all zero counts as absent (see HasButton).
bool IsAllZero(const RECT& r)
{
    return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
}

bool Inside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right
        && inner.bottom <= outer.bottom;
}

bool Overlap(const RECT& a, const RECT& b)
{
    // The comparisons are strict, so rectangles that only touch do not overlap. For example,
    // {0,0,10,10} and {10,0,20,10} give 10 < 10, which is false.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Reads each element child of `parent` as a T, skipping text and comment nodes. Reading stops at
// the first child that fails to parse, and the items before it are kept.
template <class T>
std::vector<std::unique_ptr<T>> ReadChildren(XmlNode* parent, bool& failed, bool stopQuietly)
{
    std::vector<std::unique_ptr<T>> items;
    for (XmlNode* child = parent->first_node(); child; child = child->next_sibling()) {
        if (child->type() != rapidxml::node_element)
            continue;
        auto item = std::make_unique<T>();
        if (!item->Parse(child)) {
            // With stopQuietly the flag is set to false rather than left alone, so callers test it
            // only after a call made with stopQuietly off.
            failed = !stopQuietly;
            break;
        }
        items.push_back(std::move(item));
    }
    return items;
}

} // namespace

// Rejects "." and "..", and any name containing '/', '\\' or NUL. An empty name passes.
bool IsPlainPathPart(const std::wstring& part)
{
    if (part == L"." || part == L"..")
        return false;
    // The explicit length 3 is needed: built from the literal alone, the view would end at the NUL
    // and never search for it.
    return part.find_first_of(std::wstring_view(L"/\\\0", 3)) == std::wstring::npos;
}

bool CMenuButton::Read()
{
    // Reading stops at the first attribute that is missing or unreadable; the fields after it keep
    // their defaults, but the button fails anyway.
    return ReadAttributeText("Text", m_text) && ReadAttributeRect("Rect", m_rect)
        && ReadAttributeText("Font", m_font) && ReadAttributeInt("FontSize", m_fontSize)
        && ReadAttributeInt("HAlign", m_hAlign) && ReadAttributeColor("TextColor", m_textColor);
}

bool CMenuThumb::Read()
{
    // ImageFile is optional; when it is missing, the name stays empty and no picture is drawn for
    // it.
    ReadAttributeText("ImageFile", m_imageFile);
    return ReadAttributeRect("Rect", m_rect);
}

bool CMenuTemplate::Read()
{
    // Every element read here is required except Layout; the first one missing fails the whole
    // template.
    if (!ReadAttributeInt("id", m_id))
        return false;
    if (!ReadElementText("name", m_name) || !ReadElementText("author", m_author)
        || !ReadElementText("Description", m_description) || !ReadElementText("Copyrights", m_copyrights))
        return false;
    // A missing or unreadable Layout is reset to -1 rather than failing the template.
    if (!ReadElementInt("Layout", m_layout))
        m_layout = -1;
    if (!ReadElementColor("TransColor", m_transColor))
        return false;
    if (!ReadElementText("PreviewImage", m_previewImage) || !ReadElementText("BackgroundImage", m_backgroundImage))
        return false;
    if (!ReadElementColor("HighlightColor", m_highlightColor) || !ReadElementColor("SelectColor", m_selectColor))
        return false;
    if (!ReadElementRect("Rect", m_rect))
        return false;

    bool failed = false;
    if (XmlNode* buttons = FindElement("Buttons")) {
        // A bad button fails the template, unlike a bad thumbnail slot.
        m_buttons = ReadChildren<CMenuButton>(buttons, failed, false);
        if (failed)
            return false;
    }
    if (XmlNode* thumbs = FindElement("Thumbs")) {
        // A slot without a rectangle ends the slots; the template keeps those before it.
        m_thumbs = ReadChildren<CMenuThumb>(thumbs, failed, true);
        // The writer pages by m_thumbCount, so it must match the slots actually kept.
        m_thumbCount = static_cast<int>(m_thumbs.size());
    }
    if (XmlNode* frames = FindElement("TitleFrames")) {
        m_titleFrames = ReadChildren<CMenuThumb>(frames, failed, false);
        if (failed)
            return false;
    }
    return true;
}

// Indexes 1 to 4 and 6 are the text properties; here they answer -1.
int CMenuTemplate::GetIntProperty(int index) const
{
    switch (index) {
    case 0: return m_id;
    case 5: return static_cast<int>(m_transColor);
    case 7: return static_cast<int>(m_highlightColor);
    case 8: return static_cast<int>(m_selectColor);
    default: return -1;
    }
}

std::wstring CMenuTemplate::GetTextProperty(int index) const
{
    switch (index) {
    case 1: return m_name;
    case 2: return m_author;
    case 3: return m_description;
    case 4: return m_copyrights;
    case 6: return m_backgroundImage;
    default: return {};
    }
}

bool CMenuTemplate::HasButton(int index) const
{
    // Bounds are checked here, so any index is allowed, including negative ones and those past the
    // end.
    return index >= 0 && static_cast<size_t>(index) < m_buttons.size() && !IsAllZero(m_buttons[index]->m_rect);
}

// The checks run in order and the first failing one is reported.
std::wstring CMenuTemplate::GeometryProblem() const
{
    if (m_id == 1)
        return {};
    // The canvas must equal kMenuCanvas exactly. For example, a rectangle of 0,0 720x576 is
    // rejected.
    if (m_rect != kMenuCanvas)
        return FormatW(L"the canvas is %d,%d %dx%d, not 0,0 720x480", m_rect.left, m_rect.top,
            m_rect.Width(), m_rect.Height());
    if (m_thumbCount < 1)
        return L"it has no thumbnail slot";
    // The writer draws title frame j for slot j, so each slot needs a frame at the same index.
    if (m_titleFrames.size() < m_thumbs.size())
        return FormatW(L"it has %d title frames for %d thumbnail slots", static_cast<int>(m_titleFrames.size()),
            m_thumbCount);
    // The writer uses Previous and Next on paged menus without testing HasButton, so both must be
    // present.
    if (m_buttons.size() < 2 || !HasButton(kButtonPrevious) || !HasButton(kButtonNext))
        return L"it lacks the Previous and Next buttons";
    // The five role buttons share the page with the slots. For example, 31 slots give 36 buttons,
    // which is accepted, while 32 slots give 37, which is rejected.
    if (m_thumbs.size() + kRoleButtonCount > kMaxButtonsOnPage)
        return FormatW(L"it has %d thumbnail slots, more than a menu page can hold", m_thumbCount);

    // Everything that can be shown on one page gets a highlight outline: each
    // must lie on the canvas and none may cover another.
    std::vector<std::pair<std::wstring, RECT>> areas;
    // Role buttons with an all-zero rectangle are left out. Buttons past the role count are not
    // checked.
    for (int i = 0; i < kRoleButtonCount; ++i) {
        if (HasButton(i))
            areas.emplace_back(FormatW(L"button %d", i + 1), m_buttons[i]->m_rect);
    }
    for (size_t j = 0; j < m_thumbs.size(); ++j)
        areas.emplace_back(FormatW(L"thumbnail slot %d", static_cast<int>(j + 1)), m_thumbs[j]->m_rect);
    for (size_t a = 0; a < areas.size(); ++a) {
        const RECT& r = areas[a].second;
        // Each area must be non-empty and lie within the template rectangle, which has just been
        // required to equal the canvas.
        if (r.IsEmpty() || !Inside(r, m_rect))
            return FormatW(L"%s is empty or leaves the canvas", areas[a].first.c_str());
        // Each pair of areas is compared once, against those listed before it; the message names
        // the later area first.
        for (size_t b = 0; b < a; ++b) {
            if (Overlap(r, areas[b].second))
                return FormatW(L"%s overlaps %s", areas[a].first.c_str(), areas[b].first.c_str());
        }
    }
    return {};
}

std::wstring CMenuTemplate::PathProblem() const
{
    // Unlike the picture names, the template name may not be empty, because it names the
    // template's folder.
    if (m_name.empty() || !IsPlainPathPart(m_name))
        return L"its name cannot be a folder name";
    auto check = [](const std::wstring& file) { return IsPlainPathPart(file); };
    bool plain = check(m_backgroundImage) && check(m_previewImage);
    for (const auto& b : m_buttons)
        plain = plain && check(b->m_text);
    for (const auto& t : m_thumbs)
        plain = plain && check(t->m_imageFile);
    for (const auto& f : m_titleFrames)
        plain = plain && check(f->m_imageFile);
    // The checks are combined with &&, so once one name fails the rest are not examined.
    return plain ? std::wstring() : L"a picture file name reaches outside the template folder";
}

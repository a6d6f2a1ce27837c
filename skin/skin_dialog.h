// The skinned dialog: the base of every window of the program. It draws the
// whole window from the current skin (state pictures or a frame cut from the
// Main picture, an optional mask shape), is dragged by its background, resizes
// by its own borders, keeps a tooltip for its skinned controls and owns the
// skinned controls made from its skin section. The controls report user actions
// through the virtual notifications below, by skin name.
#pragma once

#include "platform/controls/tooltip_ctrl.h"
#include "platform/graphics/region.h"
#include "platform/graphics/surface.h"
#include "platform/window/dialog.h"
#include "skin/control_lines.h"
#include "skin/skin_frame.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nsSkin {

class CSkinButton;
class CSkinSlider;
class CSkinLabel;
class CSkinProgress;
class CSkinEdit;
class CSkinListBox;
class CSkinComboBox;

// One text the dialog paints itself (a /STRINGSINFO line).
struct _STRING_INFO {
    _STRING_INFO() = default;
    _STRING_INFO(const _STRING_INFO&) = delete;
    _STRING_INFO& operator=(const _STRING_INFO&) = delete;
    ~_STRING_INFO();

    std::wstring text;          // translated
    HFONT font = nullptr;       // owned
    COLORREF color = 0;
    RECT rect{};
    int format = 0;             // DrawText format
    SurfacePtr background;      // the part of Main under the text (frame skins only)
    std::wstring untranslated;  // kept for a language change
};

// A skinned control owned by a dialog's list. The deleter is chosen where the
// control is made, so this header needs no control class in full.
template <class T>
using SkinControlPtr = std::unique_ptr<T, void (*)(T*)>;

template <class T>
SkinControlPtr<T> MakeSkinControlPtr(T* control)
{
    return SkinControlPtr<T>(control, [](T* p) { delete p; });
}

// The cursor of the skin ([SKININFO] CursorFileName), shared by the skinned
// buttons and sliders of the process; the hand cursor until a skin sets one.
HCURSOR GetSkinCursor();
void SetSkinCursor(HCURSOR cursor);

// Points the process at a skin file, reloading the shared image list,
// enumerations and font styles when the path changed; an empty path forgets it.
void UseSkinFile(const std::wstring& skinIniPath);

class CSkinDialog : public CDialog {
public:
    CSkinDialog();
    explicit CSkinDialog(UINT templateId, CWnd* parent = nullptr);
    ~CSkinDialog() override;

    // Points the process at a skin file (reloading the shared image list,
    // enumerations and font styles when the path changed) and names the
    // dialog's section in it.
    void SetSkin(const std::wstring& skinIniPath, const std::wstring& section);
    const std::wstring& SkinSection() const { return m_skinSection; }

    // The client rectangle; for a frame skin without the four frame insets.
    void GetInnerClientRect(RECT* rect) const;
    // Replaces `bitmap` by a copy of the image-list sprite; FALSE when no sprite has the name.
    BOOL LoadImageListBitmap(const std::wstring& spriteName, SurfacePtr& bitmap) const;
    // Gives the first button of that name (case ignored) the sprites named, or
    // with an empty normal name its pictures cut from the dialog's state pictures.
    void SetButtonImages(const std::wstring& name, const std::wstring& normal, const std::wstring& disabled,
                         const std::wstring& hover, const std::wstring& pressed);
    // Enables or disables the first button or slider of that name (case ignored)
    // when its state differs.
    void EnableButton(const std::wstring& name, BOOL enable);
    void EnableSlider(const std::wstring& name, BOOL enable);
    // A progress bar reports a position, by its index.
    void NotifyProgressChanged(int index, int position);
    // Destroys every skinned control and painted string. A control whose own
    // handler is running (it called the dialog, which reloads the skin) is
    // deleted once that handler has returned.
    void ClearSkinControls();

    // Where a rectangle given on the Main picture lies in the window at its current size.
    RECT MapSkinRect(const RECT& rect) const;
    // Re-reads the mask key and applies the mask: FALSE (window left as it is)
    // for an empty key or a picture that does not load. A picture without any
    // inside pixel answers TRUE and sets the advanced-panel flag, but leaves
    // the window's shape and size as they are.
    BOOL LoadWindowMask(const std::wstring& key);

    // Window type of the skin: 0 frame, 1 mask.
    int WindowType() const { return m_windowType; }
    int WndMoveType() const { return m_wndMoveType; }
    const SkinFrame& Frame() const { return m_frame; }
    HCURSOR Cursor() const { return m_cursor; }
    CToolTipCtrl& ToolTip() { return m_toolTip; }

    // State pictures; Over, Down and Disabled fall back to Main.
    SurfacePtr MainImage() const { return m_main; }
    SurfacePtr OverImage() const { return m_over ? m_over : m_main; }
    SurfacePtr DownImage() const { return m_down ? m_down : m_main; }
    SurfacePtr DisabledImage() const { return m_disabled ? m_disabled : m_main; }

    // The skinned controls, in the order of their sections.
    const std::vector<SkinControlPtr<CSkinButton>>& Buttons() const { return m_buttons; }
    const std::vector<SkinControlPtr<CSkinSlider>>& Sliders() const { return m_sliders; }
    const std::vector<SkinControlPtr<CSkinLabel>>& Labels() const { return m_labels; }
    const std::vector<SkinControlPtr<CSkinProgress>>& Progresses() const { return m_progresses; }
    const std::vector<SkinControlPtr<CSkinEdit>>& Edits() const { return m_edits; }
    const std::vector<SkinControlPtr<CSkinListBox>>& ListBoxes() const { return m_listBoxes; }
    const std::vector<SkinControlPtr<CSkinComboBox>>& ComboBoxes() const { return m_comboBoxes; }
    const std::vector<std::unique_ptr<_STRING_INFO>>& Strings() const { return m_strings; }

    // The control of that kind carrying that index (its skin line number less
    // one); null when none does.
    CSkinButton* ButtonByIndex(int index) const;
    CSkinSlider* SliderByIndex(int index) const;
    CSkinLabel* LabelByIndex(int index) const;
    CSkinProgress* ProgressByIndex(int index) const;
    CSkinComboBox* ComboBoxByIndex(int index) const;

    // --- notifications: the controls call these; derived dialogs override them.
    // The ...Index forms find the control by its own index and pass its name
    // on; an index no control of the kind carries is ignored.
    virtual void OnProgressChanged(const wchar_t* name, int position);
    virtual void OnButtonClicked(const wchar_t* name);
    virtual void OnButtonClickedIndex(int index);
    virtual void OnSliderChanged(const wchar_t* name, UINT code, int position);
    virtual void OnSliderChangedIndex(int index, UINT code, int position);
    virtual void OnLabelClicked(const wchar_t* name);
    virtual void OnLabelClickedIndex(int index);
    virtual void OnComboSelChanged(const wchar_t* name, int selection, const wchar_t* text);
    virtual void OnComboSelChangedIndex(int index);
    // x, y in the control's client coordinates.
    virtual void OnControlMouseMove(const wchar_t* name, int x, int y);
    virtual void OnEditChanged(const wchar_t* name, const wchar_t* text);
    virtual void OnEditSetFocus();
    virtual void OnEditKillFocus();
    // Appended to a button's tooltip.
    virtual std::wstring GetToolTipText(const wchar_t* name);
    // Re-reads the control sections of `section` for the existing controls
    // (texts, tooltips, places); answers TRUE.
    virtual BOOL ApplySection(const wchar_t* section);
    // Makes the window shape from a mask picture (white is outside), moved by
    // `offset` unless the advanced panel shows.
    virtual void SetMaskRegion(const Surface* mask, POINT offset);
    // (Re)builds the dialog's skin: pictures, frame, controls, shape.
    virtual void LoadSkin();
    // Translates `text` in place (section null: the dialog's own); the base leaves it.
    virtual void TranslateText(std::wstring& text, const wchar_t* section);

    // CDialog
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // Escape in a modal dialog presses its cancel button, or else its close
    // button, as a click does.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The shown, enabled button whose name ends in "Cancel", or else in
    // "Close"; null when there is none.
    CSkinButton* CancelButton() const;

protected:
    // The skin file the dialog reads: the process's.
    virtual std::wstring SkinFile() const;
    // A picture named in the skin (relative to its folder); null when it does not load.
    virtual SurfacePtr LoadSkinPicture(const std::wstring& name) const;
    // Moves every control (progress bars stay) to its mapped rectangle.
    void RepositionControls();
    // Stretches the resizing mask's shape to the window's new size.
    void RescaleWindowRegion(int width, int height);
    // Paints the background and the painted strings.
    void PaintBackground(Painter& dc);
    // The border zone under a screen point (a hit code), 0 outside the borders.
    LRESULT BorderHitTest(POINT screen) const;
    void TrackBorderResize();
    void DragFromBackground(POINT client);
    // Frees retired controls whose windows are gone.
    void FreeRetiredControls();
    // Frees the painted strings, each with its font and picture.
    void FreeStringInfos();
    // Skin loading steps: the painted strings, the controls of the seven
    // control sections, and re-reading those sections for existing controls.
    void LoadStrings();
    virtual void CreateControls();
    void ApplyControlSections(const wchar_t* section);
    // The sections of CreateControls, one by one in its order.
    void CreateButtons(const CIniFile& ini);
    void CreateLabels(const CIniFile& ini);
    void CreateSliders(const CIniFile& ini);
    void CreateProgresses(const CIniFile& ini);
    void CreateEdits(const CIniFile& ini);
    void CreateListBoxes(const CIniFile& ini);
    void CreateComboBoxes(const CIniFile& ini);
    // The index (key number less one), name, place and enumerations of a button's line.
    static void TakeButtonLine(CSkinButton& button, int key, const ButtonLine& line);
    // The numbered lines of the dialog's control section with that suffix.
    std::vector<std::pair<int, std::wstring>> ControlLines(const CIniFile& ini, const wchar_t* suffix,
                                                           bool stopAtGap = false) const;
    // The skin's sprites and enumerations: the process's managers.
    virtual SurfacePtr SpriteImage(const std::wstring& name) const;
    virtual std::wstring EnumItem(const std::wstring& enumName, int index) const;
    // The window shape of a mask sprite (red is outside); nullopt without a
    // sprite or an inside.
    std::optional<Region> SpriteRegion(const std::wstring& sprite) const;
    // A slider's channel from the three sprites of an enumeration, whole.
    void SetChannelSprites(CSkinSlider& slider, const std::wstring& channelEnum);
    // A made slider's range, position and tip; a made bar's drag mode, seeking and tip.
    void FinishSlider(CSkinSlider& slider, const SliderLine& line);
    void FinishProgress(CSkinProgress& bar, const ProgressLine& line);
    // Gives a control its tip in the dialog's tooltip (over its client area),
    // replacing an earlier one.
    void AddControlTip(CWnd& control, const std::wstring& text);
    // A label's background: the sprite of item 0 of the enumeration, or Main at its rectangle.
    void CutLabelBackground(CSkinLabel& label, const std::wstring& backgroundEnum);
    // A button's four state pictures cut from the dialog's at its skin rectangle.
    void ButtonImagesFromDialog(CSkinButton& button);
    // A non-empty caption, translated, becomes the button's text in its font style.
    void ApplyButtonCaption(CSkinButton& button, std::wstring caption, const std::wstring& fontStyle);
    // The name of the control of that kind carrying that index; null when none does.
    const wchar_t* ButtonName(int index) const;
    const wchar_t* SliderName(int index) const;
    const wchar_t* LabelName(int index) const;
    // Whether the window is one of the dialog's labels.
    bool IsLabelWindow(HWND window) const;
    const wchar_t* ProgressName(int index) const;
    bool ComboSelection(int index, std::wstring& name, int& selection, std::wstring& text) const;

    std::wstring m_skinSection;
    SkinReading m_reading;
    int m_windowType = 0;
    int m_advancedPanel = 0;
    int m_resizingMask = 0;

    SurfacePtr m_main, m_over, m_down, m_disabled, m_normalNoAdvancedPanel;
    SkinFrame m_frame;

    COLORREF m_otherColor = static_cast<COLORREF>(-1);
    COLORREF m_bkColor = 0;
    int m_wndMoveType = 0;
    HCURSOR m_cursor = nullptr;
    CToolTipCtrl m_toolTip;

    std::vector<SkinControlPtr<CSkinButton>> m_buttons;
    std::vector<SkinControlPtr<CSkinSlider>> m_sliders;
    std::vector<SkinControlPtr<CSkinLabel>> m_labels;
    std::vector<SkinControlPtr<CSkinProgress>> m_progresses;
    std::vector<SkinControlPtr<CSkinEdit>> m_edits;
    std::vector<SkinControlPtr<CSkinListBox>> m_listBoxes;
    std::vector<SkinControlPtr<CSkinComboBox>> m_comboBoxes;
    std::vector<std::unique_ptr<_STRING_INFO>> m_strings;

    int m_hitCode = 0;
    POINT m_lastCursor{0xFFFFFF, 0xFFFFFF};

private:
    // Controls taken down while their own handler ran, deleted once their windows are gone.
    struct Retired;
    template <class T>
    void RetireControls(std::vector<SkinControlPtr<T>>& list);
    static UINT FreeRetiredMessage();
    std::vector<std::unique_ptr<Retired>> m_retired;
};

// The folder of a file, as a full path with one trailing separator.
std::wstring GetSkinFolder(const std::wstring& path);

}  // namespace nsSkin

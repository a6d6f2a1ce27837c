// The skinned controls of the snapshot module's dialogs: the skin library's
// button, label and progress bar, each owning its own copies of its state
// pictures (cut once from a source when the control is built or re-imaged and
// drawn whole from their top-left corner) and its own caption font.
#pragma once

#include "platform/graphics/font_handle.h"
#include "skin/skin_button.h"
#include "skin/skin_combobox.h"
#include "skin/skin_label.h"
#include "skin/skin_progress.h"

namespace Stillgrab::nsSkin {

// The caption font a control of the module owns.
class OwnedFont {
public:
    OwnedFont();
    ~OwnedFont();
    OwnedFont(const OwnedFont&) = delete;
    OwnedFont& operator=(const OwnedFont&) = delete;

    // Replaces the caption font by one made from `font`.
    void SetCaptionFont(const LOGFONT* font);
    HFONT CaptionFontHandle() const { return m_captionFont; }

protected:
    HFONT m_captionFont = nullptr;  // owned
};

class CSkinButton : public ::nsSkin::CSkinButton, public OwnedFont {
public:
    // Each state gets a copy of `part` of its source; a missing source leaves
    // that state as it was. WS_BORDER and WS_TABSTOP are removed.
    void SetStateImages(const RECT& part, const Surface* normal, const Surface* over, const Surface* down,
                        const Surface* disabled);
    // The top-left part of the normal picture's size of each picture, then a repaint.
    void SetStateBitmaps(const Surface* normal, const Surface* over, const Surface* down, const Surface* disabled);
    // Four states side by side in one picture; the button takes a quarter's size.
    void SetStripImage(const Surface* strip);
    // The picture a state shows (null: that state draws no picture).
    const Surface* StateBitmap(int state) const { return m_images[state & 3].get(); }

protected:
    const Surface* StateImage(int state, RECT* part) const override;
    FontPtr CaptionFont() const override;
    void PutState(int state, SurfacePtr picture);
};

class CSkinLabel : public ::nsSkin::CSkinLabel, public OwnedFont {
public:
    CSkinLabel();
    // A copy of `part` of `source` becomes the label's background.
    void SetBackground(RECT part, const Surface* source);
    // The label keeps its own font made from `font`'s record, then measures again.
    void SetLabelFont(HFONT font);
    HFONT LabelFont() const { return m_captionFont; }
    // The label's text as it draws it, without setting the window text or
    // measuring the scrolling again.
    void SetTextOnly(const std::wstring& text) { m_text = text; }
    const Surface* Background() const { return m_background.get(); }

protected:
    FontPtr CaptionFont() const override;
    // No path ellipsis, and a word-breaking format is always centred.
    UINT ShownFormat() const override;
};

class CSkinProgress : public ::nsSkin::CSkinProgress {
public:
    // Copies of `part` of background, filled bar and limit layer; the thumb stays.
    void SetImages(const RECT& part, const Surface* background, const Surface* bar, const Surface* limit);
    // A copy of the whole thumb picture; nothing without one.
    void SetThumbImage(const Surface* thumb);
    const Surface* LayerBitmap(int layer) const { return m_images[layer & 3].get(); }
};

class CSkinComboBox : public ::nsSkin::CSkinComboBox, public OwnedFont {
public:
    // Constant alpha of a translucent drop-down list (four fifths opaque).
    static constexpr BYTE kListAlpha = 80 * 255 / 100;

    // Copies of `part` of each source; a missing source leaves that state.
    void SetStateImages(const RECT& part, const Surface* normal, const Surface* over, const Surface* down,
                        const Surface* disabled);
    const Surface* StateBitmap(int state) const { return m_images[state & 3].get(); }
    // The list of this build: four fifths opaque, its scroll bar counting steps.
    void ShowDropDown() override;

protected:
    const Surface* StateImage(int state, RECT* part) const override;
    FontPtr CaptionFont() const override;
};

}  // namespace Stillgrab::nsSkin

#pragma once
// The engine's check box, class "CheckBox": the stock check box (platform/Checkbox.h) in a
// layout, with its two pictures taken from the image cache by name at every paint and
// tinted by "Color" times "AnimColor". The checked state lives in the framework widget: a
// click flips it (in editor mode too) and tells the framework widget's listener. The kv
// check box is that listener to begin with and ignores the news; game code that wants the
// click puts its own Sexy::CheckboxListener into mListener of GetSexyWidget() and reads and
// writes mChecked there. The box never runs "OnClickCallback".

#include "engine/kvWidgetEx.h"
#include "platform/Checkbox.h"

#include <string>

extern template class kvWidgetEx<Sexy::Checkbox>;

class kvCheckBox : public kvWidgetEx<Sexy::Checkbox>, public Sexy::CheckboxListener {
public:
    static constexpr int PROPERTY_COUNT = 14;

    // Unchecked, without pictures, id 1, this object as the listener; zOrder 1, white tints.
    explicit kvCheckBox(const kvWidgetCreateParams* params);
    // The registry's factory for "CheckBox".
    static kvWidget* Create(const kvWidgetCreateParams* params);

    // ---- kvWidget ----
    // Rows: "Top", "Left", "Width", "Height", "zOrder", "OnClickCallback", "Visible",
    // "CheckedImage", "UnCheckedImage", "IsChecked", "Layer", "Color", "ID", "AnimColor".
    // "IsChecked" and "ID" are the framework widget's flag and id; writing "IsChecked" tells
    // no listener.
    std::string GetPropertyText(int index) override;
    void SetPropertyText(int index, const std::string& value, int flags) override;

    // ---- Framework ----
    // The tinted picture of the current state (nothing at all when the tint's alpha is 0),
    // then the editor's selection flash and outline.
    void Paint(Sexy::Graphics* g) override;

    std::string m_strCheckedImage;                              // "CheckedImage"
    std::string m_strUnCheckedImage;                            // "UnCheckedImage"
    Sexy::Color m_AnimColor = Sexy::Color(255, 255, 255, 255);  // "AnimColor"
    std::string m_strOnClick;                                   // "OnClickCallback", stored only
};

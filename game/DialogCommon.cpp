#include "game/DialogCommon.h"

#include "engine/kvLayout.h"
#include "engine/kvManager.h"
#include "engine/kvTextLabel.h"
#include "engine/kvWidget.h"

bool LoadDialogLayout(const char* path) {
    if (!LoadLayout(path, true))
        return false;
    SetGroupProperty(GetLayoutGroup(path), "Layer", DIALOG_LAYER);
    return true;
}

Sexy::Widget* FindFrameworkWidget(const char* widget) {
    kvWidget* w = FindWidget(widget);
    return w != nullptr ? w->GetSexyWidget() : nullptr;
}

void SetLabelHover(const char* widget, bool hover) {
    if (auto* label = dynamic_cast<kvTextLabel*>(FindWidget(widget)))
        label->SetHover(hover);
}


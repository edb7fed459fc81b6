#include "game/DialogCommon.h"

#include "engine/kvLayout.h"
#include "engine/kvManager.h"
#include "engine/kvTextLabel.h"
#include "engine/kvWidget.h"
#include "platform/Debug.h"

bool LoadDialogLayout(const char* path) {
    if (!LoadLayout(path, true))
        return false;
    SetGroupProperty(GetLayoutGroup(path), "Layer", DIALOG_LAYER);
    return true;
}

bool IsLayoutLoaded(const char* path) { return GetLayoutGroup(path) != nullptr; }

void SetWidgetText(const char* widget, const char* property, const std::string& value, int flags) {
    if (kvWidget* w = FindWidget(widget))
        w->SetPropertyTextByName(property, value, flags);
}

void SetWidgetVisible(const char* widget, bool visible) { SetWidgetText(widget, "Visible", visible ? "1" : "0"); }

Sexy::Widget* FindFrameworkWidget(const char* widget) {
    kvWidget* w = FindWidget(widget);
    return w != nullptr ? w->GetSexyWidget() : nullptr;
}

void SetLabelHover(const char* widget, bool hover) {
    if (auto* label = dynamic_cast<kvTextLabel*>(FindWidget(widget)))
        label->SetHover(hover);
}

void TDialogKeys::AddFunctor(const char* key, TkvFunctorBase* functor) {
    if (!kvRegisterCallback::Register(key, functor)) {
        Sexy::OutputDebugFormat("Dialogs: callback key %s is taken; not registered\n", key);
        delete functor;
        return;
    }
    m_Keys.emplace_back(key, functor);
}

void TDialogKeys::Clear() {
    for (auto& key : m_Keys) {
        kvRegisterCallback::Unregister(key.first);
        delete key.second;
    }
    m_Keys.clear();
}

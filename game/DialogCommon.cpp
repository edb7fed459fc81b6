#include "game/DialogCommon.h"

#include "engine/kvLayout.h"
#include "engine/kvManager.h"
#include "engine/kvTextLabel.h"
#include "engine/kvWidget.h"
#include "platform/Debug.h"
#include "platform/Widget.h"
#include "platform/WidgetManager.h"

#include <algorithm>
#include <climits>

namespace {

// The dialog layouts in the order they were opened; one closed since is dropped when next
// looked at (dialogs close through UnloadLayout, and a state change unloads them all).
std::vector<std::string>& OpenDialogs() {
    static std::vector<std::string> paths;
    return paths;
}

void ForgetClosedDialogs() {
    std::vector<std::string>& paths = OpenDialogs();
    paths.erase(std::remove_if(paths.begin(), paths.end(),
                               [](const std::string& path) { return !IsLayoutLoaded(path.c_str()); }),
                paths.end());
}

// The group's own widgets drawn straight on the screen (their children follow them).
std::vector<Sexy::Widget*> TopLevelWidgets(const kvLayoutGroup& group, const Sexy::WidgetContainer* screen) {
    std::vector<Sexy::Widget*> widgets;
    for (kvWidget* widget : group)
        if (Sexy::Widget* sexy = widget->GetSexyWidget())
            if (sexy->GetParent() == screen)
                widgets.push_back(sexy);
    return widgets;
}

// Shifts the group's zOrders so that its lowest lies above the highest of every other
// widget on screen under the ceiling: a dialog opened over another lies wholly above it.
void RaiseAboveScreen(const kvLayoutGroup& group) {
    kvWidget* screenWidget = FindWidget("Screen");
    const Sexy::WidgetContainer* screen = screenWidget != nullptr ? screenWidget->GetSexyWidget() : nullptr;
    if (screen == nullptr)
        return;
    const std::vector<Sexy::Widget*> own = TopLevelWidgets(group, screen);
    if (own.empty())
        return;
    int top = INT_MIN;
    for (const Sexy::Widget* child : screen->mWidgets)
        if (child->mZOrder < DIALOG_Z_CEILING && std::find(own.begin(), own.end(), child) == own.end())
            top = std::max(top, child->mZOrder);
    int low = INT_MAX;
    for (const Sexy::Widget* widget : own)
        low = std::min(low, widget->mZOrder);
    if (top == INT_MIN || low > top)
        return;
    const int shift = top + 1 - low;
    for (kvWidget* widget : group) {
        Sexy::Widget* sexy = widget->GetSexyWidget();
        if (sexy != nullptr && sexy->GetParent() == screen)
            widget->SetPropertyTextByName("zOrder", std::to_string(sexy->mZOrder + shift), 0);
    }
}

// Keys typed while a dialog is up go to it, never to a field or list of the one below.
void TakeFocusFromOutside(const kvLayoutGroup& group) {
    kvWidget* screenWidget = FindWidget("Screen");
    Sexy::Widget* screen = screenWidget != nullptr ? screenWidget->GetSexyWidget() : nullptr;
    Sexy::WidgetManager* manager = screen != nullptr ? screen->GetWidgetManager() : nullptr;
    if (manager == nullptr || manager->GetFocusWidget() == nullptr)
        return;
    for (kvWidget* widget : group)
        if (widget->GetSexyWidget() == manager->GetFocusWidget())
            return;
    manager->SetFocus(nullptr);
}

} // namespace

bool LoadDialogLayout(const char* path) {
    if (!LoadLayout(path, true))
        return false;
    kvLayoutGroup* group = GetLayoutGroup(path);
    SetGroupProperty(group, "Layer", DIALOG_LAYER);
    if (group != nullptr) {
        RaiseAboveScreen(*group);
        TakeFocusFromOutside(*group);
    }
    ForgetClosedDialogs();
    std::vector<std::string>& paths = OpenDialogs();
    paths.erase(std::remove(paths.begin(), paths.end(), std::string(path)), paths.end());
    paths.emplace_back(path);
    return true;
}

bool IsAnyDialogOpen() {
    ForgetClosedDialogs();
    return !OpenDialogs().empty();
}

Sexy::Widget* FindFrameworkWidget(const char* widget) {
    kvWidget* w = FindWidget(widget);
    return w != nullptr ? w->GetSexyWidget() : nullptr;
}

void SetLabelHover(const char* widget, bool hover) {
    if (auto* label = dynamic_cast<kvTextLabel*>(FindWidget(widget)))
        label->SetHover(hover);
}


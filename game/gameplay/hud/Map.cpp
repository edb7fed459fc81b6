/*
 * Registers the map's mouse callbacks by key name and answers them with cursor changes and short
 * scale animations. Both icon hover handlers lead to PlayIconHover, which builds a fresh animation
 * container, plays it and has OnIconAnimationEnd remove it.
 */
#include "game/gameplay/hud/Map.h"

#include "engine/AnimationManager.h"
#include "engine/kvCallback.h"
#include "engine/kvEngine.h"
#include "engine/kvWidget.h"
#include "game/GameApp.h"

#include <cstring>
#include <string>

TMap::TMap() {
    m_Keys.Add("map_close_button_mouse_enter", this, &TMap::OnCloseFieldMouseEnter);
    m_Keys.Add("map_close_button_mouse_leave", this, &TMap::OnCloseFieldMouseLeave);
    m_Keys.Add("map_icon_mouse_enter", this, &TMap::OnIconMouseEnter);
    m_Keys.Add("map_icon_mouse_leave", this, &TMap::OnIconMouseLeave);
    m_Keys.Add("map_icon_mouse_up", this, &TMap::OnIconMouseUp);
}

TMap::~TMap() = default;

void TMap::OnCloseFieldMouseEnter(void* widget) {
    kvWidget* field = static_cast<kvWidget*>(widget);
    // The null test comes before the name comparison because strcmp needs a widget to take the
    // name from. The leave handler has no such conditions, so the cursor goes back to kind 1 even
    // if hover was switched off in between.
    if (m_bHoverEnabled && field != nullptr && std::strcmp(field->GetName(), "map_close_field") == 0 &&
        gGameApp != nullptr)
        gGameApp->m_Cursor.SetKind(6);
}

void TMap::OnCloseFieldMouseLeave(void* widget) {
    (void)widget;
    if (gGameApp != nullptr)
        gGameApp->m_Cursor.SetKind(1);
}

void TMap::OnIconMouseEnter(void* widget) { PlayIconHoverIn(static_cast<kvWidget*>(widget)); }
void TMap::OnIconMouseLeave(void* widget) { PlayIconHoverOut(static_cast<kvWidget*>(widget)); }
void TMap::OnIconMouseUp(void* widget) { (void)widget; }

void TMap::PlayIconHoverIn(kvWidget* widget) { PlayIconHover(widget, "0.95", "1.0"); }
void TMap::PlayIconHoverOut(kvWidget* widget) { PlayIconHover(widget, "1.0", "0.95"); }

void TMap::PlayIconHover(kvWidget* widget, const char* from, const char* to) {
    if (widget == nullptr || gAnimationManager == nullptr)
        return;
    // Named by the counter in decimal; a name a game before this one in the process left
    // behind is passed over, so two hovers never share one container.
    std::string name;
    // The counter is raised before use, so the first name tried is "1"; if that is taken, the loop
    // goes on to "2".
    do
        name = std::to_string(++m_iAnimationCounter);
    while (gAnimationManager->FindAnimation(name) != nullptr);
    AnimationContainer* animation = gAnimationManager->CreateAnimation(name);
    if (animation == nullptr)
        return;
    animation->SetKey(widget->GetName(), "Scale", PROPTYPE_FLOAT, ANIMCTRL_LINEAR, 0, from);
    animation->SetKey(widget->GetName(), "Scale", PROPTYPE_FLOAT, ANIMCTRL_LINEAR, 10, to);
    // The range 0 to 10 matches the two keys above, so a new length has to be changed in both
    // places.
    animation->PlayRange(0, 10, false, new TkvFunctor<TMap>(this, &TMap::OnIconAnimationEnd));
}

void TMap::OnIconAnimationEnd(void* arg) {
    // Names are not reused, so without this removal each finished hover would leave a container
    // behind.
    if (AnimationContainer* animation = AnimationFromCallbackArg(arg))
        if (gAnimationManager != nullptr)
            gAnimationManager->RemoveAnimation(animation);
}

// The scene base's developer tools: the developer-profile test, the item shortcut and the
// outline of every object the scene registered.

#include "game/gameplay/scene/HiddenObjectGame.h"

#include "engine/kvEngine.h"
#include "engine/kvImageCache.h"
#include "engine/kvManager.h"
#include "engine/kvWidget.h"
#include "game/GameApp.h"
#include "platform/Font.h"
#include "platform/Graphics.h"

namespace {

// Looked up again in the image cache on each overlay draw, so the overlay keeps no font pointer of
// its own.
constexpr const char* OVERLAY_FONT = "fonts\\DaisyRegular12.txt";

} // namespace

// The name is read from the menu on each call, so a change of player takes effect at once. Without
// the game or its menu the answer is false.
bool THiddenObjectGame::IsDebugProfile() {
    if (gGameApp == nullptr || gGameApp->m_pMenu == nullptr)
        return false;
    // An empty setting names nobody: without it every nameless player would be a developer.
    const std::string& developer = gGameApp->m_strDeveloperProfile2;
    return !developer.empty() && gGameApp->m_pMenu->GetPlayerName() == developer;
}

void THiddenObjectGame::DebugGiveInventoryItem(const std::string& displayName, const std::string& inventoryWidget) {
    // A true answer also proves that gGameApp is not null, which is why the next line uses it
    // untested.
    if (IsDebugProfile())
        gGameApp->m_Inventory.AddItem(displayName, inventoryWidget, 0, false, 0);
}

void DrawObjectDebugOverlay(Sexy::Graphics* g, THiddenObjectGame* scene) {
    if (g == nullptr || scene == nullptr || gKvManager == nullptr)
        return;
    // A missing cache or a font that is not loaded ends as null: the outlines are still drawn,
    // without names.
    Sexy::Font* font = gImageCache != nullptr ? gImageCache->GetFont(OVERLAY_FONT) : nullptr;
    if (font != nullptr && !font->IsLoaded())
        font = nullptr;
    const Sexy::Color red(255, 0, 0, 255);
    const Sexy::Color oldColor = g->GetColor();
    Sexy::Font* oldFont = g->GetFont();
    g->SetColor(red);
    const int offset = GetWidescreenOffset();
    auto outline = [&](const std::string& name) {
        kvWidget* widget = name.empty() ? nullptr : FindWidget(name);
        if (widget == nullptr || widget->GetPropertyIntByName("Visible") == 0 ||
            widget->GetPropertyIntByName("IgnoreMouseClicks") != 0)
            return;
        // Left is in scene coordinates and the drawing in window coordinates, so x alone takes the
        // wide-screen offset: Left 100 with an offset of 50 draws at 150.
        const int x = int(widget->GetPropertyFloatByName("Left")) + offset;
        const int y = int(widget->GetPropertyFloatByName("Top"));
        g->DrawRect(x, y, widget->GetPropertyIntByName("Width"), widget->GetPropertyIntByName("Height"));
        // Adding the ascent to y puts the text's baseline below the top edge, so the name stands
        // inside the rectangle.
        if (font != nullptr)
            font->RenderText(g, x, y + font->GetAscent(), name, red);
    };
    for (const TargetObject& target : scene->GetTargets())
        outline(target.widget);
    for (const PickableObject& pickable : scene->GetPickables())
        outline(pickable.widgetName);
    for (const UsableObject& usable : scene->GetUsables())
        outline(usable.widgetName);
    // Outlines go by instance: an entry with three instances gives up to three rectangles, each
    // labelled with its widget's name.
    for (const HiddenObject& record : scene->GetHiddenObjects())
        for (const HiddenObjectInstance& instance : record.instances)
            outline(instance.widget);
    g->SetColor(oldColor);
    g->SetFont(oldFont);
}

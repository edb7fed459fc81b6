// The inventory's model: items, stacks, the display list and the "Inventory" save element.
// The bar is in InventoryBar.cpp, the flights in InventoryFlights.cpp.

#include "game/gameplay/hud/Inventory.h"

#include "engine/AnimationManager.h"
#include "engine/kvCallback.h"
#include "engine/kvEngine.h"
#include "engine/kvLayout.h"
#include "engine/kvManager.h"
#include "engine/kvWidget.h"
#include "engine/kvXml.h"
#include "game/GameApp.h"
#include "game/gameplay/hud/Hud.h"
#include "platform/Debug.h"
#include "services/CodePages.h"
#include "services/XmlFile.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace {

// Only the first occurrence in a name counts, both in StackOf and in IsSameStackGroup; the two
// must agree on what a stack is.
const char* const kStackMark = "_cnt";

// The name of an item's stack: its name up to and including its first "_cnt" (two items
// share a stack exactly when these are equal); empty for a name in no stack.
std::string_view StackOf(const std::string& itemName) {
    const size_t at = itemName.find(kStackMark);
    if (at == std::string::npos)
        return std::string_view();
    // "inventory_coin_cnt2" gives "inventory_coin_cnt". The view points into the caller's string,
    // so it must not outlive that string or be taken from a temporary.
    return std::string_view(itemName).substr(0, at + std::strlen(kStackMark));
}

} // namespace

bool IsSameStackGroup(const TInventoryItem& a, const TInventoryItem& b) {
    const size_t at = a.inventoryWidgetName.find(kStackMark);
    // "key_cnt1" and "coin_cnt1" fail here, with the mark at 3 and at 4. "key_cnt1" and "cup_cnt1"
    // pass, and the comparison of the text before the mark tells them apart.
    if (at == std::string::npos || at != b.inventoryWidgetName.find(kStackMark))
        return false;
    return a.inventoryWidgetName.compare(0, at, b.inventoryWidgetName, 0, at) == 0;
}

std::string CountToString(uint16_t count) { return std::to_string(unsigned(count)); }

std::string DoubleToString(double value) {
    std::ostringstream out;
    // The global locale could bring a decimal comma or digit grouping; the classic one writes 2.5
    // as "2.5" everywhere.
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

// ---- Life -----------------------------------------------------------------------------------

TInventory::TInventory() {
    // The keys are bound to this very object, which is one reason it can be neither copied nor
    // assigned.
    m_Keys.Add("INVItemClicked", this, &TInventory::OnItemClicked);
    m_Keys.Add("INVItemEnter", this, &TInventory::OnItemEnter);
    m_Keys.Add("INVItemLeave", this, &TInventory::OnItemLeave);
    m_Keys.Add("INVListClicked", this, &TInventory::OnListClicked);
    m_Keys.Add("INVListEnter", this, &TInventory::OnListEnter);
    m_Keys.Add("INVListLeave", this, &TInventory::OnListLeave);
    m_Keys.Add("OnILEFTMenuButtonClick", this, &TInventory::OnLeftArrow);
    m_Keys.Add("OnIRIGHTMenuButtonClick", this, &TInventory::OnRightArrow);
    m_Keys.Add("OnINVOPENMenuButtonClick", this, &TInventory::OnOpenKey);
    m_Keys.Add("OnINVCLOSEMenuButtonClick", this, &TInventory::OnCloseKey);
    m_iFirstVisible = 0;
    m_Scroll.SetStiffness(3.0f);
    m_Scroll.SetTarget(0.0f);
    m_fLastStepTime = 0;
    m_fLastActivityTime = 0;
    m_bHudOpen = false;
    RestoreHudClicks();
    m_bHudHidden = false;
    RemoveAllItems();
    // A missing template leaves the document empty: items are still held, tested and saved,
    // but get no widget.
    if (!LoadXmlDocument(m_TemplateDoc, TEMPLATE_PATH))
        Sexy::OutputDebugText(std::string("TInventory: no item template ") + TEMPLATE_PATH + "\n");
    // Only named "Widget" elements directly under the root are collected. This set decides which
    // saved names are taken back, and while it is empty MayLoadItem falls back to a different
    // test.
    if (const TiXmlElement* root = m_TemplateDoc.RootElement())
        for (const TiXmlElement* w = root->FirstChildElement("Widget"); w != nullptr; w = w->NextSiblingElement("Widget"))
            if (const char* name = w->Attribute("name"))
                m_TemplateNames.insert(name);
}

// The key owner is declared after the item and flight lists, so it is destroyed before them and
// the keys are gone while those lists still exist.
TInventory::~TInventory() = default;

// ---- Items ----------------------------------------------------------------------------------

void TInventory::AddItem(const std::string& displayName, const std::string& widgetName, int a, bool closeInventory,
                         int b) {
    (void)a;
    (void)b;
    // A second add of the same name changes nothing: the first record keeps its display name and
    // its close flag. This keeps names unique, which the look-ups by name rely on.
    if (HasItem(widgetName))
        return;
    EnsureItemWidget(widgetName);
    TInventoryItem item;
    item.displayName = displayName;
    item.inventoryWidgetName = widgetName;
    item.bCloseInventory = closeInventory;
    // A stored record stays at 1; only the copies in a display list count higher.
    item.stackCount = 1;
    m_Items.push_back(item);
}

void TInventory::RemoveItem(const std::string& widgetName) {
    auto it = std::find_if(m_Items.begin(), m_Items.end(),
                           [&](const TInventoryItem& item) { return item.inventoryWidgetName == widgetName; });
    if (it == m_Items.end())
        return;
    // The widget is hidden, not destroyed, so taking the item again finds it through
    // EnsureItemWidget, which sets neither of these two properties back.
    if (gKvManager != nullptr)
        if (kvWidget* widget = FindWidget(widgetName)) {
            widget->SetPropertyTextByName("OnClickCallback", "", 0);
            widget->SetPropertyTextByName("Visible", "0", 0);
        }
    // The erase comes last because widgetName may be a reference to the erased record's own name.
    m_Items.erase(it);
}

bool TInventory::HasItem(const std::string& widgetName) const {
    return std::any_of(m_Items.begin(), m_Items.end(),
                       [&](const TInventoryItem& item) { return item.inventoryWidgetName == widgetName; });
}

int TInventory::CountItemsContaining(const std::string& text) const {
    return int(std::count_if(m_Items.begin(), m_Items.end(), [&](const TInventoryItem& item) {
        // Each stack member counts by itself: with "inventory_coin_cnt1", "inventory_coin_cnt2"
        // and "inventory_key" held, "coin" gives 2. An empty text matches every item.
        return item.inventoryWidgetName.find(text) != std::string::npos;
    }));
}

void TInventory::RemoveAllItems() {
    m_pListener = nullptr;
    // Only the records go; the widgets are not hidden here as RemoveItem hides them, and the
    // flight lists are left alone.
    m_Items.clear();
}

// Unlike RemoveAllItems, this keeps the listener.
void TInventory::ClearAll() { m_Items.clear(); }

void TInventory::SetListener(TInventoryListener* listener) {
    // The scene-entry order is read from the HUD call log by the scene tests.
    RecordHudCall("TInventory::SetListener");
    m_pListener = listener;
}

void TInventory::EnsureItemWidget(const std::string& widgetName) {
    // An existing widget is left untouched, so this can be called for items that may have theirs
    // already.
    if (gKvManager == nullptr || FindWidget(widgetName) != nullptr)
        return;
    LoadInventoryWidget(&m_TemplateDoc, widgetName.c_str());
    // The widget is looked up again because a name the template lacks yields none; the item is
    // then held without one.
    if (kvWidget* widget = FindWidget(widgetName))
        widget->SetPropertyTextByName("Layer", "12", 0);
}

bool TInventory::IsItemName(const std::string& widgetName) const { return m_TemplateNames.count(widgetName) != 0; }

bool TInventory::MayLoadItem(const std::string& widgetName) const {
    if (!m_TemplateNames.empty())
        return IsItemName(widgetName);
    // With no template read, a name that already belongs to a live widget is refused, since
    // EnsureItemWidget would find that widget and the item would take it over.
    return gKvManager == nullptr || FindWidget(widgetName) == nullptr;
}

// ---- Scene binding --------------------------------------------------------------------------

void TInventory::OnScreenEnter() {
    RecordHudCall("TInventory::OnScreenEnter");
    // The previous scene's unload took every item widget with it.
    for (const TInventoryItem& item : m_Items)
        EnsureItemWidget(item.inventoryWidgetName);
    if (gAnimationManager != nullptr)
        if (AnimationContainer* lights = gAnimationManager->GetAnimation(LIGHTS_LOOP))
            lights->PlayTotalRange(nullptr, true);
    // The panel state and a hiding left over from the previous scene must not carry into this one,
    // so both are reset along with the stored click settings.
    m_bHudOpen = false;
    RestoreHudClicks();
    m_bHudHidden = false;
    Refresh();
}

void TInventory::OnScreenShown() { RecordHudCall("TInventory::OnScreenShown"); }

bool TInventory::HitTest(int x, int y, int button, int clickCount) {
    (void)x;
    (void)y;
    (void)button;
    (void)clickCount;
    // Clicks on items arrive through the registered keys, such as "INVItemClicked", and not
    // through this test.
    return false;
}

// ---- Display list ---------------------------------------------------------------------------

bool TInventory::InListByName(const std::vector<InventoryFlight>& list, const std::string& name) {
    // The comparison is by name because BuildDisplayList has only item names at hand; entries
    // without a widget are passed over.
    for (const InventoryFlight& flight : list)
        if (flight.widget != nullptr && name == flight.widget->GetName())
            return true;
    return false;
}

void TInventory::BuildDisplayList(std::vector<TInventoryItem>* out) const {
    out->clear();
    // The first entry of each stack, by the stack's name: one look-up an item, so a long
    // inventory costs its length each frame, not its square.
    std::unordered_map<std::string_view, size_t> firstOfStack;
    for (const TInventoryItem& item : m_Items) {
        // The map's keys are views into the names in m_Items, which stay put during the loop.
        // Views into the copies in the output list would break when that list grows.
        const std::string_view stack = StackOf(item.inventoryWidgetName);
        // An item still flying in never counts into its stack: it keeps an entry of its own.
        if (!stack.empty() && !InListByName(m_FlyInList, item.inventoryWidgetName)) {
            auto first = firstOfStack.find(stack);
            if (first != firstOfStack.end()) {
                // An index is kept for the same reason: growth of the list would invalidate a
                // pointer. Items "coin_cnt1", "key", "coin_cnt2" give two entries, "coin_cnt1"
                // with 2 and "key" with 1. While "coin_cnt2" flies in there are three, each with
                // 1.
                ++(*out)[first->second].stackCount;
                continue;
            }
        }
        out->push_back(item);
        out->back().stackCount = 1;
        // emplace leaves an existing entry alone, so an item flying in never displaces the entry
        // its stack already counts into.
        if (!stack.empty())
            firstOfStack.emplace(stack, out->size() - 1);
    }
}

void TInventory::HideStackedDuplicates() {
    // insert reports true just for the first member of each stack; that one is skipped and the
    // later ones go on to be hidden.
    std::unordered_set<std::string_view> stacksSeen;
    for (const TInventoryItem& item : m_Items) {
        const std::string_view stack = StackOf(item.inventoryWidgetName);
        // Only a stack's first item shows.
        if (stack.empty() || stacksSeen.insert(stack).second)
            continue;
        if (gKvManager == nullptr)
            continue;
        kvWidget* widget = FindWidget(item.inventoryWidgetName);
        // A duplicate that is flying in stays visible for its flight; once it has left the list,
        // the next call hides it.
        if (widget != nullptr && !InList(m_FlyInList, widget))
            widget->SetPropertyTextByName("Visible", "0", 0);
    }
}

int TInventory::GetStackDisplayIndex(const std::string& widgetName) const {
    auto it = std::find_if(m_Items.begin(), m_Items.end(),
                           [&](const TInventoryItem& item) { return item.inventoryWidgetName == widgetName; });
    if (it == m_Items.end())
        return -1;
    std::vector<TInventoryItem> list;
    BuildDisplayList(&list);
    // The first entry of the same group decides. With "key", "coin_cnt1" and "coin_cnt2" settled,
    // either coin gives 1. "key" gives -1, as a name without the mark matches no group, not even
    // its own.
    for (size_t i = 0; i < list.size(); ++i)
        if (IsSameStackGroup(list[i], *it))
            return list[i].stackCount > 1 ? int(i) : -1;
    return -1;
}

// ---- Saving ---------------------------------------------------------------------------------

void TInventory::SaveState() {
    TiXmlElement* root = gGameApp != nullptr ? gGameApp->GetSaveRoot() : nullptr;
    if (root == nullptr)
        return;
    // The old element must go first: LoadState reads the first "Inventory" it finds, so a leftover
    // would win over the new one.
    XmlRemoveChild(root, "Inventory");
    auto* element = new TiXmlElement("Inventory");
    element->SetAttribute("version", 1);
    for (const TInventoryItem& item : m_Items) {
        auto* object = new TiXmlElement("Object");
        // Display names are turned into UTF-8 here and back in LoadState; item names are written
        // unchanged. The stack count is not saved, because stacks are worked out from the names.
        object->SetAttribute("displayName", AnsiToUtf8(item.displayName).c_str());
        object->SetAttribute("inventoryWidgetName", item.inventoryWidgetName.c_str());
        object->SetAttribute("bCloseInventory", item.bCloseInventory ? 1 : 0);
        // The parent takes ownership of a linked element, so nothing created here is deleted by
        // hand.
        element->LinkEndChild(object);
    }
    root->LinkEndChild(element);
}

void TInventory::LoadState() {
    TiXmlElement* root = gGameApp != nullptr ? gGameApp->GetSaveRoot() : nullptr;
    // Without a save root the inventory stays exactly as it was; with a root but no "Inventory"
    // element it ends up empty.
    if (root == nullptr)
        return;
    if (gKvManager != nullptr) {
        if (kvLayoutGroup* group = GetLayoutGroup(TEMPLATE_PATH))
            SetGroupProperty(group, "Visible", "0");
        // Item widgets never join that group: an item the load drops would keep showing its
        // widget, so every held item's widget is hidden as RemoveItem hides it. The items
        // the save holds are shown again by the bar.
        for (const TInventoryItem& item : m_Items)
            if (kvWidget* widget = FindWidget(item.inventoryWidgetName)) {
                widget->SetPropertyTextByName("OnClickCallback", "", 0);
                widget->SetPropertyTextByName("Visible", "0", 0);
            }
    }
    // The records can be dropped only now, as their names were needed to find the widgets to hide.
    m_Items.clear();
    const TiXmlElement* element = root->FirstChildElement("Inventory");
    int version = 0;
    XmlGetIntAttribute(element, "version", &version);
    for (const TiXmlElement* object = element != nullptr ? element->FirstChildElement("Object") : nullptr;
         object != nullptr; object = object->NextSiblingElement("Object")) {
        std::string displayName, widgetName;
        bool closeInventory = false;
        XmlGetStringAttribute(object, &displayName, "displayName");
        XmlGetStringAttribute(object, &widgetName, "inventoryWidgetName");
        XmlGetBoolAttribute(object, "bCloseInventory", &closeInventory);
        // A refused item is only logged and left out; the rest of the save is still read.
        if (!MayLoadItem(widgetName)) {
            Sexy::OutputDebugFormat("TInventory: saved item %s is not an item of the template; ignored\n",
                                    widgetName.c_str());
            continue;
        }
        // AddItem drops a name saved twice and makes a missing widget. The order of the saved
        // elements becomes the order of the inventory, and so that of the bar.
        AddItem(Utf8ToAnsi(displayName), widgetName, 0, closeInventory, 0);
    }
    Refresh();
}

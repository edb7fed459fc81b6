// The scene's records in the save document: the "HiddenObjectGame" element that every scene
// writes last into its inner state element, read back on entry (in full) and when a saved
// game is loaded (the progress state only); the random subset of hidden objects a scene may
// keep; and what a scene's records let go of when it is left.
//
// A save is the player's file and may be damaged or edited: every value read here is taken
// as far as it makes sense (a count is held to what the element carries and to the 50
// instances an entry holds; a missing text is empty; unknown widgets are recorded and
// skipped where a widget is needed), so any element leaves a playable scene.

#include "game/gameplay/scene/HiddenObjectGame.h"

#include "engine/AnimationContainer.h"
#include "engine/AnimationManager.h"
#include "engine/kvCallback.h"
#include "engine/kvEngine.h"
#include "engine/kvManager.h"
#include "engine/kvParticleTails.h"
#include "engine/kvWidget.h"
#include "engine/kvXml.h"
#include "platform/Debug.h"
#include "platform/Random.h"
#include "services/CodePages.h"

#include <tinyxml.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using ObjectFunctor = TkvFunctor<THiddenObjectGame>;

const char* Flag(bool value) { return value ? "1" : "0"; }

// A text attribute; missing reads as empty.
std::string Text(const TiXmlElement* element, const char* name) {
    std::string out;
    XmlGetStringAttribute(element, &out, name);
    return out;
}

// An integer attribute of a record; missing reads as 0.
int Int(const TiXmlElement* element, const char* name) {
    int out = 0;
    XmlGetIntAttribute(element, name, &out);
    return out;
}

// A flag attribute (integer or "0"/"1" text); missing reads as false, non-zero is true.
bool Bool(const TiXmlElement* element, const char* name) {
    bool out = false;
    XmlGetBoolAttribute(element, name, &out);
    return out;
}

kvWidget* Find(const std::string& name) {
    if (name.empty() || gKvManager == nullptr)
        return nullptr;
    return FindWidget(name);
}

// The animation and the tail of a flight go; the pointers and the number are cleared.
void DropFlight(AnimationContainer** flyOut, AnimationContainer** particle, int* tail) {
    if (gAnimationManager != nullptr) {
        if (*flyOut != nullptr)
            gAnimationManager->RemoveAnimation(*flyOut);
        if (*particle != nullptr)
            gAnimationManager->RemoveAnimation(*particle);
    }
    *flyOut = nullptr;
    *particle = nullptr;
    if (*tail != 0 && gKvManager != nullptr)
        DestroyParticleTail(*tail);
    *tail = 0;
}

} // namespace

// ---- A random subset -----------------------------------------------------------------------

void THiddenObjectGame::LimitHiddenObjects(int n) {
    const size_t keep = size_t(std::max(n, 0));
    while (m_HiddenObjects.size() > keep) {
        const int count = int(m_HiddenObjects.size());
        const int r = Sexy::Rand();
        // r = 0 gives index 0; the largest r gives count - 1 at most.
        const int index = r == 0 ? 0 : int(int64_t(count) * (r - 1) / 32767);
        HiddenObject& record = m_HiddenObjects[size_t(index)];
        for (const HiddenObjectInstance& instance : record.instances)
            if (kvWidget* widget = Find(instance.widget))
                widget->SetPropertyTextByName("OnClickCallback", "", 0);
        m_HiddenObjects.erase(m_HiddenObjects.begin() + index);
    }
}

// ---- Writing -------------------------------------------------------------------------------

void THiddenObjectGame::SaveObjects(TiXmlElement* parent) {
    if (parent == nullptr)
        return;
    TiXmlElement* element = new TiXmlElement("HiddenObjectGame");
    element->SetAttribute("flyOut_x", flyOut_x);
    element->SetAttribute("flyOut_y", flyOut_y);
    element->SetAttribute("inventory_flyOut_x", inventory_flyOut_x);
    element->SetAttribute("inventory_flyOut_y", inventory_flyOut_y);
    element->SetAttribute("bGameEndCalled", Flag(bGameEndCalled));
    element->SetAttribute("m_iCurState", m_iCurState);

    for (const HiddenObject& record : m_HiddenObjects) {
        TiXmlElement* object = new TiXmlElement("HiddenObject");
        object->SetAttribute("count", record.count());
        object->SetAttribute("displayName", AnsiToUtf8(record.displayName).c_str());
        object->SetAttribute("sortOrder", record.sortOrder);
        for (const HiddenObjectInstance& instance : record.instances) {
            TiXmlElement* sub = new TiXmlElement("SubObject");
            sub->SetAttribute("Widget", instance.widget.c_str());
            sub->SetAttribute("InventoryWidget", instance.inventoryWidget.c_str());
            sub->SetAttribute("bAccesible", instance.bAccesible ? 1 : 0);
            sub->SetAttribute("bVisible", instance.bVisible ? 1 : 0);
            sub->SetAttribute("bFound", instance.bFound ? 1 : 0);
            sub->SetAttribute("bHasDependency", instance.bHasDependency ? 1 : 0);
            sub->SetAttribute("bHandCursor", instance.bHandCursor ? 1 : 0);
            if (instance.flyOut != nullptr && instance.flyOut->IsPlaying()) {
                instance.flyOut->SaveState(sub, "Animation");
                if (instance.flyOutParticle != nullptr && instance.flyOutParticle->IsPlaying())
                    instance.flyOutParticle->SaveState(sub, "PAnimation");
            }
            object->LinkEndChild(sub);
        }
        element->LinkEndChild(object);
    }
    for (const TargetObject& target : m_Targets) {
        TiXmlElement* child = new TiXmlElement("TargetObject");
        child->SetAttribute("Widget", target.widget.c_str());
        child->SetAttribute("Cursor", target.cursorKind);
        element->LinkEndChild(child);
    }
    for (const std::string& hidden : m_HideObjects) {
        TiXmlElement* child = new TiXmlElement("HideObject");
        child->SetAttribute("Widget", hidden.c_str());
        element->LinkEndChild(child);
    }
    for (const StencilObject& stencil : m_Stencils) {
        TiXmlElement* child = new TiXmlElement("StencilObject");
        child->SetAttribute("InventoryWidget", stencil.inventoryWidget.c_str());
        child->SetAttribute("Widget", stencil.widget.c_str());
        element->LinkEndChild(child);
    }
    for (const PickableObject& pickable : m_Pickables) {
        TiXmlElement* child = new TiXmlElement("PickableObject");
        child->SetAttribute("widgetName", pickable.widgetName.c_str());
        child->SetAttribute("invWidgetName", pickable.invWidgetName.c_str());
        child->SetAttribute("invName", AnsiToUtf8(pickable.invName).c_str());
        child->SetAttribute("particleName", pickable.particleName.c_str());
        child->SetAttribute("bVisible", Flag(pickable.bVisible));
        child->SetAttribute("bHidden", Flag(pickable.bHidden));
        element->LinkEndChild(child);
    }
    for (const UsableObject& usable : m_Usables) {
        TiXmlElement* child = new TiXmlElement("UsableObject");
        child->SetAttribute("widgetName", usable.widgetName.c_str());
        child->SetAttribute("onWidgetName", usable.onWidgetName.c_str());
        child->SetAttribute("bVisible", Flag(usable.bVisible));
        child->SetAttribute("bHidden", Flag(usable.bHidden));
        child->SetAttribute("bTargetHidden", Flag(usable.bTargetHidden));
        child->SetAttribute("cursor_kind", usable.cursor_kind);
        element->LinkEndChild(child);
    }
    for (const TaskObject& task : m_Tasks) {
        TiXmlElement* child = new TiXmlElement("TaskObject");
        child->SetAttribute("widgetName", task.widgetName.c_str());
        child->SetAttribute("taskItemName", task.taskItemName.c_str());
        child->SetAttribute("bVisible", Flag(task.bVisible));
        child->SetAttribute("bHidden", Flag(task.bHidden));
        element->LinkEndChild(child);
    }
    parent->LinkEndChild(element);
}

// ---- Reading -------------------------------------------------------------------------------

void THiddenObjectGame::LoadObjects(TiXmlElement* parent, bool stateOnly) {
    // Without the scene's inner element nothing was saved: the scene stays as it is.
    if (parent == nullptr)
        return;
    TiXmlElement* element = parent->FirstChildElement("HiddenObjectGame");
    if (stateOnly) {
        if (XmlHasAttribute(element, "m_iCurState"))
            XmlGetIntAttribute(element, "m_iCurState", &m_iCurState);
        return;
    }

    // Everything the scene registered for its first visit makes way for the saved lists.
    m_SavedFlights.clear();
    ReleaseObjectWidgets(true, true);
    for (HiddenObject& record : m_HiddenObjects)
        for (HiddenObjectInstance& instance : record.instances)
            DropFlight(&instance.flyOut, &instance.flyOutParticle, &instance.particleTail);
    m_HiddenObjects.clear();
    m_HideObjects.clear();
    for (const TargetObject& target : m_Targets)
        ClearKeys(target.widget);
    for (const PickableObject& pickable : m_Pickables)
        ClearKeys(pickable.widgetName);
    for (const UsableObject& usable : m_Usables)
        ClearKeys(usable.widgetName);
    m_Targets.clear();
    m_Pickables.clear();
    m_Stencils.clear();
    m_Usables.clear();
    m_Tasks.clear();
    if (element == nullptr)
        return;

    // A missing attribute keeps the field; a missing end flag reads as false.
    const std::pair<const char*, int*> points[] = {
        {"flyOut_x", &flyOut_x},
        {"flyOut_y", &flyOut_y},
        {"inventory_flyOut_x", &inventory_flyOut_x},
        {"inventory_flyOut_y", &inventory_flyOut_y},
        {"m_iCurState", &m_iCurState},
    };
    for (const auto& point : points)
        if (XmlHasAttribute(element, point.first))
            XmlGetIntAttribute(element, point.first, point.second);
    bGameEndCalled = Bool(element, "bGameEndCalled");

    for (TiXmlElement* object = element->FirstChildElement("HiddenObject"); object != nullptr;
         object = object->NextSiblingElement("HiddenObject")) {
        const std::string displayName = Utf8ToAnsi(Text(object, "displayName"));
        const int sortOrder = Int(object, "sortOrder");
        // An entry holds at most HO_MAX_INSTANCES, whatever the count claims; AddHiddenObject
        // refuses the rest (also when one name comes in several elements).
        const int count = std::min(Int(object, "count"), HO_MAX_INSTANCES);
        int read = 0;
        for (TiXmlElement* sub = object->FirstChildElement("SubObject"); sub != nullptr && read < count;
             sub = sub->NextSiblingElement("SubObject"), ++read) {
            const int before = FindHiddenObject(displayName) >= 0
                                   ? m_HiddenObjects[size_t(FindHiddenObject(displayName))].count()
                                   : 0;
            const bool found = Bool(sub, "bFound");
            AddHiddenObject(displayName, Text(sub, "Widget"), sortOrder, Text(sub, "InventoryWidget"),
                            Bool(sub, "bAccesible"), Bool(sub, "bVisible"), found, Bool(sub, "bHasDependency"));
            HiddenObject& record = m_HiddenObjects[size_t(FindHiddenObject(displayName))];
            if (record.count() == before)
                continue;   // refused: the entry is full
            // Only a clicked object still on its way has a flight to rebuild; one that is
            // found already stays as its flags say. The flight waits for the HUD list.
            if (sub->FirstChildElement("Animation") == nullptr || found)
                continue;
            TiXmlPrinter printer;
            sub->Accept(&printer);
            m_SavedFlights.emplace_back(record.instances.back().widget, printer.CStr());
        }
    }
    std::vector<std::string> savedTargets;
    for (TiXmlElement* child = element->FirstChildElement("TargetObject"); child != nullptr;
         child = child->NextSiblingElement("TargetObject")) {
        savedTargets.push_back(Text(child, "Widget"));
        AddTargetObject(savedTargets.back(), Int(child, "Cursor"));
    }
    for (TiXmlElement* child = element->FirstChildElement("HideObject"); child != nullptr;
         child = child->NextSiblingElement("HideObject"))
        m_HideObjects.push_back(Text(child, "Widget"));
    for (TiXmlElement* child = element->FirstChildElement("StencilObject"); child != nullptr;
         child = child->NextSiblingElement("StencilObject"))
        AddStencilObject(Text(child, "InventoryWidget"), Text(child, "Widget"));
    for (TiXmlElement* child = element->FirstChildElement("PickableObject"); child != nullptr;
         child = child->NextSiblingElement("PickableObject"))
        AddPickableObject(TObjectWidget(Text(child, "widgetName")), TItemId(Text(child, "invWidgetName")),
                          TItemDisplayName(Utf8ToAnsi(Text(child, "invName"))),
                          TSparkleWidget(Text(child, "particleName")), Bool(child, "bVisible"),
                          Bool(child, "bHidden"));
    for (TiXmlElement* child = element->FirstChildElement("TaskObject"); child != nullptr;
         child = child->NextSiblingElement("TaskObject"))
        AddTaskObject(Text(child, "widgetName"), Text(child, "taskItemName"), Bool(child, "bVisible"),
                      Bool(child, "bHidden"));
    // Each argument by its attribute's name: taken in the order the attributes are listed,
    // the cursor kind would land in the visible flag and a used usable would come back.
    for (TiXmlElement* child = element->FirstChildElement("UsableObject"); child != nullptr;
         child = child->NextSiblingElement("UsableObject")) {
        const std::string target = Text(child, "onWidgetName");
        const bool visible = Bool(child, "bVisible");
        AddUsableObject(TObjectWidget(Text(child, "widgetName")), TTargetWidget(target), visible,
                        Int(child, "cursor_kind"), Bool(child, "bHidden"), Bool(child, "bTargetHidden"));
        // Adding a usable registers its target; a used one had its target taken away when it
        // was used, so the target comes back only where the save still lists it.
        if (!visible && std::find(savedTargets.begin(), savedTargets.end(), target) == savedTargets.end())
            RemoveTargetObject(target);
    }
    ApplyObjectState();
}

void THiddenObjectGame::ResumeSavedFlights() {
    std::vector<std::pair<std::string, std::string>> flights;
    flights.swap(m_SavedFlights);
    for (const auto& saved : flights) {
        TiXmlDocument document;
        document.Parse(saved.second.c_str());
        const TiXmlElement* sub = document.RootElement();
        HiddenObject* record = nullptr;
        HiddenObjectInstance* instance = nullptr;
        for (HiddenObject& candidate : m_HiddenObjects)
            for (HiddenObjectInstance& each : candidate.instances)
                if (instance == nullptr && each.widget == saved.first && !each.bFound && each.flyOut == nullptr) {
                    record = &candidate;
                    instance = &each;
                }
        // The scene may have changed its records since the load; a widget that is gone stays
        // as its flags say.
        if (sub == nullptr || instance == nullptr || Find(instance->widget) == nullptr)
            continue;
        FlyOutHiddenObject(*record, *instance);
        if (instance->flyOut != nullptr)
            instance->flyOut->LoadState("Animation", sub, new ObjectFunctor(this, &THiddenObjectGame::OnFlyOutEnd));
        if (instance->flyOutParticle != nullptr) {
            if (sub->FirstChildElement("PAnimation") != nullptr) {
                instance->flyOutParticle->LoadState(
                    "PAnimation", sub, new ObjectFunctor(this, &THiddenObjectGame::OnFlyOutParticleEnd));
            } else {
                // The particles had ended when it was saved: they stay ended.
                AnimationContainer* none = nullptr;
                DropFlight(&none, &instance->flyOutParticle, &instance->particleTail);
            }
        }
    }
    if (!flights.empty())
        ApplyObjectState();
}

// ---- Leaving -------------------------------------------------------------------------------

void THiddenObjectGame::ForgetFlights() {
    m_SavedFlights.clear();
    // The animation manager deleted the run-time animations and the tails are gone with the
    // scene; the records only forget them (the save already holds the flights' state).
    for (HiddenObject& record : m_HiddenObjects)
        for (HiddenObjectInstance& instance : record.instances) {
            instance.flyOut = nullptr;
            instance.flyOutParticle = nullptr;
            instance.particleTail = 0;
        }
    for (TaskObject& task : m_Tasks) {
        task.flyOut = nullptr;
        task.flyOutParticle = nullptr;
        task.particleTail = 0;
    }
}

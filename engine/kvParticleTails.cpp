/*
 * Copies the emitters of a template layout into a new numbered group, writes animation keys for
 * such groups and removes them. CreateParticleTail reads the template, makes one renamed widget
 * per matching element and registers them together with the manager; the number it returns is the
 * handle from which the other functions rebuild the group name. No widget pointers are kept
 * between calls: the group is looked up in the manager each time, so a number whose group is gone
 * is ignored.
 */
#include "engine/kvParticleTails.h"

#include "engine/AnimationContainer.h"
#include "engine/kvLayout.h"
#include "engine/kvManager.h"
#include "engine/kvNumberText.h"
#include "engine/kvWidget.h"
#include "engine/kvXml.h"
#include "engine/kvXmlFiles.h"
#include "platform/AsciiCase.h"
#include "platform/Debug.h"

#include <tinyxml.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::string TailGroupName(int n) { return KV_PARTICLE_TAIL_PREFIX + IntToString(n); }

// A broken template is treated as a broken layout is: every layout goes.
int RejectTemplate(const char* why) {
    Sexy::OutputDebugFormat("CreateParticleTail: %s in %s, every layout unloaded\n", why, KV_PARTICLE_TAIL_LAYOUT);
    UnloadAllLayouts();
    return 0;
}

// Deletes the group's widgets by name (deleting one may take others with it) and the group.
void DestroyTailGroup(const std::string& groupName) {
    kvLayoutGroup* group = gKvManager->GetLayoutGroup(groupName.c_str());
    if (!group)
        return;
    // The names are copied before the first deletion because the group's pointers can't be relied
    // on once widgets start to disappear, while a name can still be looked up afterwards.
    std::vector<std::string> names;
    for (kvWidget* w : *group)
        names.emplace_back(w->GetName());
    for (const std::string& name : names)
        DeleteWidget(name.c_str());
    gKvManager->RemoveLayoutGroup(groupName);
}

} // namespace

int CreateParticleTail() {
    if (!gKvManager)
        return 0;
    const int n = gKvManager->m_iTailCounter;
    Sexy::OutputDebugText(std::string("fileName = ") + KV_PARTICLE_TAIL_LAYOUT + " " + IntToString(n) + "\n");
    TiXmlDocument doc;
    if (!LoadXmlFile(doc, KV_PARTICLE_TAIL_LAYOUT))
        return 0;
    const TiXmlElement* root = doc.FirstChildElement("WidgetLayout");
    if (!root)
        return 0;
    if (!XmlHasAttribute(root, "version"))
        return RejectTemplate("no version");
    int k = 1;
    kvLayoutGroup tail;
    for (const TiXmlElement* e = root->FirstChildElement("Widget"); e; e = e->NextSiblingElement("Widget")) {
        const char* className = e->Attribute("class");
        const char* name = e->Attribute("name");
        if (!className || !name)
            return RejectTemplate("a widget without class or name");
        if (std::strcmp(className, "Particle Source") != 0 || Sexy::EqualsNoCaseAscii(name, "screen"))
            continue;
        const char* parentName = e->Attribute("parent");
        // The parent is looked up under its template name, without the tail prefix, so it does not
        // lead to a copy made here. Without a "parent" attribute the emitter gets a null parent.
        kvWidget* parent = parentName ? FindWidget(parentName) : nullptr;
        const std::string copyName = TailGroupName(n) + "_" + IntToString(k) + "_" + name;
        // Counted before the widget is created, so a name clash still uses up its number: if the
        // second of three emitters is skipped, the others carry 1 and 3. Elements that are not
        // copied use none.
        ++k;
        kvWidget* emitter = CreateWidget("Particle Source", copyName.c_str(), parent, "");
        if (!emitter) {
            // The name is taken (CreateWidget logged the clash): that emitter stays out of
            // the tail, the others still follow the flight.
            Sexy::OutputDebugFormat("CreateParticleTail: emitter %s skipped\n", copyName.c_str());
            continue;
        }
        tail.Insert(emitter);
        if (XmlHasAttribute(e, "editorHidden")) {
            bool hidden = false;
            XmlGetBoolAttribute(e, "editorHidden", &hidden);
            emitter->SetEditorHidden(hidden);
        }
        if (XmlHasAttribute(e, "editorFrozen")) {
            bool frozen = false;
            XmlGetBoolAttribute(e, "editorFrozen", &frozen);
            emitter->SetEditorFrozen(frozen);
        }
        for (const TiXmlElement* p = e->FirstChildElement(); p; p = p->NextSiblingElement()) {
            const char* value = p->Attribute("value");
            if (!value)
                return RejectTemplate("a property without value");
            emitter->SetPropertyTextByName(p->Value(), value, 0);
        }
        // Created outside a layout load, so nothing else places it for the wide screen.
        emitter->UpdatePosition();
    }
    // Reached even when no element matched: the tail is then an empty group with a valid number.
    gKvManager->AddLayoutGroup(TailGroupName(n), tail);
    // Raised only after the group is registered. With the counter at 7 this call returns 7, its
    // emitters start with "PARTICLE_7_" and the next tail gets 8.
    gKvManager->m_iTailCounter += 1;
    return n;
}

void DestroyParticleTail(int n) {
    if (!gKvManager || n <= 0)
        return;
    DestroyTailGroup(TailGroupName(n));
}

void DestroyAllParticleTails() {
    if (!gKvManager)
        return;
    // The search starts over after each group, because destroying one changes the container being
    // walked and would invalidate the iterator.
    for (;;) {
        std::string next;
        for (const auto& entry : gKvManager->m_Groups)
            if (entry.first.find(KV_PARTICLE_TAIL_PREFIX) != std::string::npos) {
                next = entry.first;
                break;
            }
        if (next.empty())
            return;
        DestroyTailGroup(next);
        // A group that survived its own destruction would loop for ever.
        gKvManager->RemoveLayoutGroup(next);
    }
}

void SetParticleTailKey(const char* property, const char* value, int n, AnimationContainer* animation, int frame) {
    if (!gKvManager || !animation || !property || n <= 0)
        return;
    kvLayoutGroup* group = gKvManager->GetLayoutGroup(TailGroupName(n).c_str());
    if (!group)
        return;
    const std::string text = value ? value : "";
    for (kvWidget* w : *group)
        animation->SetKey(w->GetName(), property, PROPTYPE_INT, ANIMCTRL_LINEAR, frame, text);
}

/*
 * Turns parsed layout documents into live widgets of the global manager, and writes the live
 * widgets back out as a document. Outside editor mode LoadLayout takes its document from the
 * global XML cache; in editor mode it parses a fresh one. Each "Widget" element then goes through
 * LoadLayoutWidget, which finds or creates the widget and hands the element's children to
 * ApplyWidgetValues. New widgets gather in a pending group that reaches the manager only when the
 * whole file has loaded. A failure partway ends in UnloadAllLayouts, which works from the
 * manager's widget map and so also removes widgets whose group was never stored.
 */
#include "engine/kvLayout.h"
#include "engine/kvXmlCache.h"

#include "engine/kvEngine.h"
#include "engine/kvMath.h"
#include "engine/kvWidget.h"
#include "engine/kvNumberText.h"
#include "engine/kvXml.h"
#include "engine/kvXmlFiles.h"
#include "platform/Debug.h"
#include "services/TextUtils.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

namespace {

// Not owned, and null until something is installed, so UnloadAllLayouts tests it before use. The
// installed object must stay alive until it is replaced or removed with null.
kvLayoutHudHooks* gHudHooks = nullptr;

constexpr const char* kRawDataTag = "ZZZRAWData";
// Equals the length of the tag above: "ZZZRAWData12" gives "12" and so index 12. The two constants
// must change together.
constexpr size_t kRawDataIndexOffset = 10;      // the index is read this far into the name
constexpr size_t kPropertyTextLimit = 4095;    // property texts are saved cut to this

// A null document gives a null root, so callers need only one test for a missing document and for
// one without the expected root.
const TiXmlElement* FindLayoutRoot(const TiXmlDocument* doc) {
    return doc ? doc->FirstChildElement("WidgetLayout") : nullptr;
}

// Applies one "Widget" element's children in document order.
bool ApplyWidgetValues(kvWidget* widget, const TiXmlElement* element, bool allValues) {
    // Stops at the first child without a "value"; the values before it stay applied, so false can
    // leave a widget half updated. An element without children succeeds.
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const char* value = child->Attribute("value");
        if (!value)
            return false;
        const char* tag = child->Value();
        if (std::strstr(tag, kRawDataTag)) {
            widget->SetRawData(std::atoi(tag + kRawDataIndexOffset), value);
        } else if (allValues || std::strstr(tag, "OverlayColor")) {
            widget->SetPropertyTextByName(tag, value, 0);
        }
    }
    return true;
}

// Every registered widget in name order, except that a parent is moved up to just before
// the first of its descendants: loading attaches a widget only to a parent declared before
// it, so plain name order would lose the parent of every child whose name sorts first.
std::vector<kvWidget*> SaveOrder() {
    // For each widget the chain climbs until it meets an ancestor already written, then is emitted
    // in reverse. With "Alpha" under "Zed", Alpha is met first, the chain is Alpha, Zed, and the
    // output is Zed, Alpha; when the loop reaches Zed itself its chain is empty.
    std::vector<kvWidget*> order;
    std::set<kvWidget*> written;
    for (const auto& entry : gKvManager->m_Widgets) {
        std::vector<kvWidget*> chain;
        for (kvWidget* w = entry.second; w && !written.count(w); w = w->GetParent()) {
            // Only registered widgets are written; a cycle cannot arise, but stop on one.
            if (std::find(chain.begin(), chain.end(), w) != chain.end())
                break;
            if (gKvManager->FindWidget(w->GetName()) == w)
                chain.push_back(w);
        }
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            if (written.insert(*it).second)
                order.push_back(*it);
    }
    return order;
}

} // namespace

// ---- kvXmlCache ----

kvXmlCache::kvXmlCache() = default;
kvXmlCache::~kvXmlCache() = default;

// The lower-cased path is only the key, so spellings that differ in case share one document; the
// file is opened by the path as the caller spelled it. The cache keeps ownership of the result.
TiXmlDocument* kvXmlCache::Get(const std::string& path) {
    const std::string key = ToLowerAscii(path);
    if (TiXmlDocument* doc = Find(key))
        return doc;
    return Load(key, path);
}

TiXmlDocument* kvXmlCache::Find(const std::string& key) const {
    const auto it = m_Documents.find(key);
    return it == m_Documents.end() ? nullptr : it->second.get();
}

TiXmlDocument* kvXmlCache::Load(const std::string& key, const std::string& path) {
    auto doc = std::make_unique<TiXmlDocument>();
    // The parse result is deliberately not kept: a missing or broken file is remembered as
    // what the parser left, and LoadLayout reports it by finding no root.
    LoadXmlFile(*doc, path);
    // Taken before the move empties doc. The document lives on the heap, so this pointer stays
    // good while other entries are added, but loading the same key again would destroy it.
    TiXmlDocument* stored = doc.get();
    m_Documents[key] = std::move(doc);
    return stored;
}

// ---- Layouts ----

void SetLayoutHudHooks(kvLayoutHudHooks* hooks) {
    gHudHooks = hooks;
}

// An existing widget is found by name alone: its class and parent are then not read into it, and
// it does not join the pending group. This lets the second pass of LoadLayout visit the screens
// again, merely reapplying their values.
bool LoadLayoutWidget(const TiXmlElement* element, kvPendingGroup* pending, bool applyAll, const char* layoutPath) {
    const char* className = element->Attribute("class");
    const char* name = element->Attribute("name");
    if (!className || !name)
        return false;
    const char* parentName = element->Attribute("parent");
    kvWidget* parent = parentName ? FindWidget(parentName) : nullptr;
    kvWidget* widget = FindWidget(name);
    if (!widget) {
        widget = CreateWidget(className, name, parent, layoutPath);
        if (!widget)
            return false;
        if (pending)
            pending->widgets.Insert(widget);
    }
    // An absent attribute leaves the widget's present flag alone, which matters when an existing
    // widget is updated.
    if (XmlHasAttribute(element, "editorHidden")) {
        bool hidden = false;
        XmlGetBoolAttribute(element, "editorHidden", &hidden);
        widget->SetEditorHidden(hidden);
    }
    if (XmlHasAttribute(element, "editorFrozen")) {
        bool frozen = false;
        XmlGetBoolAttribute(element, "editorFrozen", &frozen);
        widget->SetEditorFrozen(frozen);
    }
    // With applyAll false, "Screen" gives false and is limited to its overlay colours, while a
    // widget named "Door" gives true and takes everything. The test is on the name, not on the
    // class.
    return ApplyWidgetValues(widget, element, applyAll || std::strcmp(name, "Screen") != 0);
}

bool LoadLayout(const char* path, bool applyAll) {
    if (!gKvManager || !path)
        return false;
    const float t0 = GetGameTime();
    // Owns the editor's document until the function returns, since root and the widget elements
    // point into it.
    std::unique_ptr<TiXmlDocument> fresh;
    TiXmlDocument* doc = nullptr;
    if (gKvManager->IsEditorMode()) {
        fresh = std::make_unique<TiXmlDocument>();
        if (!LoadXmlFile(*fresh, path))
            return false;
        doc = fresh.get();
    } else {
        if (!gXmlCache)
            return false;
        doc = gXmlCache->Get(path);
    }
    const TiXmlElement* root = FindLayoutRoot(doc);
    // A document without the root fails here with the loaded layouts untouched; from the version
    // check on, a failure unloads them all.
    if (!root)
        return false;
    if (!XmlHasAttribute(root, "version")) {
        Sexy::OutputDebugFormat("LoadLayout(%s): no version, every layout unloaded\n", path);
        UnloadAllLayouts();
        return false;
    }
    kvPendingGroup pending;
    pending.path = path;
    // The screens first, so that every other widget finds "Screen" to hang under.
    for (const TiXmlElement* w = root->FirstChildElement("Widget"); w; w = w->NextSiblingElement("Widget")) {
        const char* cls = w->Attribute("class");
        if (!cls || std::strcmp(cls, "Screen") != 0)
            continue;
        if (!LoadLayoutWidget(w, &pending, applyAll, path)) {
            Sexy::OutputDebugFormat("LoadLayout(%s): a broken screen widget, every layout unloaded\n", path);
            UnloadAllLayouts();
            return false;
        }
    }
    // Takes the screens again along with the rest, so a screen's values are applied twice.
    for (const TiXmlElement* w = root->FirstChildElement("Widget"); w; w = w->NextSiblingElement("Widget")) {
        if (!LoadLayoutWidget(w, &pending, applyAll, path)) {
            const char* name = w->Attribute("name");
            Sexy::OutputDebugFormat("LoadLayout(%s): widget %s could not be loaded, every layout unloaded\n", path,
                                    name ? name : "(no name)");
            UnloadAllLayouts();
            return false;
        }
    }
    const auto entry = pending.ToPair();
    gKvManager->AddLayoutGroup(entry.first, entry.second);
    // Runs once after the whole file, when every widget of it exists with its values set.
    gKvManager->UpdateAllPositions();
    Sexy::OutputDebugText("LoadLayout(" + std::string(path) + ") took " + FloatToString(GetGameTime() - t0) + " s\n");
    return true;
}

void UnloadLayout(const char* path) {
    if (!gKvManager)
        return;
    kvLayoutGroup* group = gKvManager->GetLayoutGroup(path);
    if (!group)
        return;
    // Names, not pointers: deleting one widget may take others with it.
    std::vector<std::string> names;
    for (kvWidget* w : *group)
        names.emplace_back(w->GetName());
    // The group pointer is not used once deletion starts, and the group is then removed by path.
    for (const std::string& n : names)
        DeleteWidget(n.c_str());
    gKvManager->RemoveLayoutGroup(path);
}

void UnloadAllLayouts() {
    if (!gKvManager)
        return;
    gKvManager->SetLayerScroll(0.0f);
    // A snapshot of the names, each looked up again: deleting a widget announces it on the
    // bus, and a listener may delete others.
    std::vector<std::string> names;
    names.reserve(gKvManager->m_Widgets.size());
    for (const auto& entry : gKvManager->m_Widgets)
        names.push_back(entry.first);
    // Screens are spared by class, whatever their name. A name whose widget has already gone with
    // an earlier one is skipped by the null test.
    for (const std::string& n : names) {
        kvWidget* w = FindWidget(n.c_str());
        if (w && std::strcmp(w->GetClassName(), "Screen") != 0)
            DeleteWidget(n.c_str());
    }
    gKvManager->ResetAllLayerRects();
    if (!gKvManager->IsEditorMode() && gHudHooks) {
        gHudHooks->StopSkipMode();
        gHudHooks->ClearFlyLists();
        gHudHooks->MarkJournalClosed();
    }
    gKvManager->RemoveAllLayoutGroups();
    if (!gKvManager->IsEditorMode() && gHudHooks)
        gHudHooks->CloseUnloadedWindows();
}

bool SaveLayout(const char* path) {
    if (!gKvManager || !path)
        return false;
    // Elements made with new below pass to their parent through LinkEndChild, so the document
    // frees the whole tree when it goes out of scope.
    TiXmlDocument doc;
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "", ""));
    auto* root = new TiXmlElement("WidgetLayout");
    root->SetAttribute("version", 1);
    doc.LinkEndChild(root);
    for (kvWidget* w : SaveOrder()) {
        auto* e = new TiXmlElement("Widget");
        e->SetAttribute("class", w->GetClassName());
        e->SetAttribute("name", w->GetName());
        e->SetAttribute("editorHidden", w->IsEditorHidden() ? 1 : 0);
        e->SetAttribute("editorFrozen", w->IsEditorFrozen() ? 1 : 0);
        if (kvWidget* parent = w->GetParent())
            e->SetAttribute("parent", parent->GetName());
        for (int i = 0; i < w->GetPropertyCount(); ++i) {
            auto* p = new TiXmlElement(w->GetPropertyName(i));
            std::string text = w->GetPropertyText(i);
            // A text of 5000 bytes is saved as its first 4095; raw data below is written uncut.
            if (text.size() > kPropertyTextLimit)
                text.resize(kPropertyTextLimit);
            p->SetAttribute("value", text);
            e->LinkEndChild(p);
        }
        for (int i = 0; i < w->GetRawDataCount(); ++i) {
            // The index goes into the element name, as in "ZZZRAWData2", which is where
            // ApplyWidgetValues reads it back.
            auto* r = new TiXmlElement(kRawDataTag + std::to_string(i));
            r->SetAttribute("value", w->GetRawData(i));
            e->LinkEndChild(r);
        }
        root->LinkEndChild(e);
    }
    return SaveXmlFile(doc, path);
}

// The result tells only whether the document had a root with a version: it is true even when no
// element has the name or the widget did not load. The scratch group is dropped on return, so
// UnloadLayout cannot reach the widget, while UnloadAllLayouts still deletes it.
bool LoadInventoryWidget(const TiXmlDocument* document, const char* name) {
    if (!gKvManager)
        return false;
    const float t0 = GetGameTime();
    kvPendingGroup scratch;
    scratch.path = KV_INVENTORY_LAYOUT;
    const TiXmlElement* root = FindLayoutRoot(document);
    if (!root || !XmlHasAttribute(root, "version"))
        return false;
    const std::string wanted = name ? name : "";
    for (const TiXmlElement* w = root->FirstChildElement("Widget"); w; w = w->NextSiblingElement("Widget")) {
        const char* n = w->Attribute("name");
        if (wanted != (n ? n : ""))
            continue;
        LoadLayoutWidget(w, &scratch, false, KV_INVENTORY_LAYOUT);
        if (kvWidget* widget = FindWidget(wanted.c_str()))
            widget->UpdatePosition();
        // Only the first element of that name is used.
        break;
    }
    Sexy::OutputDebugText("Load widget(" + std::string(KV_INVENTORY_LAYOUT) + ") took " +
                          FloatToString(GetGameTime() - t0) + " s\n");
    return true;
}

// Searches the stored groups rather than the widget map, so a registered widget outside every
// group, such as one from LoadInventoryWidget, gives an empty string. The name comparison is
// case-sensitive.
std::string FindWidgetLayout(const char* name) {
    if (!gKvManager || !name)
        return std::string();
    for (const auto& entry : gKvManager->m_Groups)
        for (kvWidget* w : entry.second)
            if (std::strcmp(w->GetName(), name) == 0)
                return entry.first;
    return std::string();
}

// Resolves the name through the manager first, so a name without a registered widget leaves the
// groups as they are.
void RemoveWidgetFromGroups(const char* name) {
    if (!gKvManager)
        return;
    if (kvWidget* w = FindWidget(name))
        gKvManager->RemoveFromAllGroups(w);
}

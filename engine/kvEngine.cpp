/*
 * Maps widget class names to factories and starts and stops the engine's global services.
 * InitKvEngine registers the built-in classes, creates the services, sets up the manager and only
 * then loads the editor, which needs a manager to talk to. ShutdownKvEngine goes the other way:
 * widgets first, while the services still exist, then the services, and the registry last. The
 * editor functions return without doing anything when there is no manager.
 */
#include "engine/kvEngine.h"

#include "engine/AnimationManager.h"
#include "engine/kvBitmapWidget.h"
#include "engine/kvCheckBox.h"
#include "engine/kvEditWidget.h"
#include "engine/kvImageCache.h"
#include "engine/kvParticleSource.h"
#include "engine/kvRope.h"
#include "engine/kvSinus.h"
#include "engine/kvScreen.h"
#include "engine/kvLayout.h"
#include "engine/kvListWidget.h"
#include "engine/kvSlider.h"
#include "engine/kvTextLabel.h"
#include "engine/kvXmlCache.h"
#include "platform/Debug.h"
#include "platform/SharedLibrary.h"
#include "platform/Widget.h"

#include <vector>

kvImageCache* gImageCache = nullptr;
AnimationManager* gAnimationManager = nullptr;
kvXmlCache* gXmlCache = nullptr;

kvWidgetClassRegistry& GetWidgetClassRegistry() {
    // Built on first use, so a class can be registered from another file's static initialiser
    // whatever the order of start-up.
    static kvWidgetClassRegistry registry;
    return registry;
}

bool RegisterWidgetClass(const char* className, kvWidgetFactory factory) {
    if (!className || !factory)
        return false;
    return GetWidgetClassRegistry().emplace(className, factory).second;
}

const std::string* FindWidgetClassName(const char* className) {
    if (!className)
        return nullptr;
    const kvWidgetClassRegistry& registry = GetWidgetClassRegistry();
    const auto it = registry.find(className);
    // Map entries do not move when others are added, so this address holds while more classes
    // register; clearing the registry ends it.
    return it == registry.end() ? nullptr : &it->first;
}

kvWidgetFactory FindWidgetFactory(const char* className) {
    if (!className)
        return nullptr;
    const kvWidgetClassRegistry& registry = GetWidgetClassRegistry();
    const auto it = registry.find(className);
    return it == registry.end() ? nullptr : it->second;
}

void DestroyWidgetClassRegistry() {
    GetWidgetClassRegistry().clear();
}

void InitKvEngine(Sexy::SexyAppBase* app, bool editorMode, bool watchFiles) {
    // Each class that exists registers here; the others register as they are built.
    RegisterWidgetClass("Screen", &kvScreen::Create);
    RegisterWidgetClass("Bitmap", &kvBitmapWidget::Create);
    RegisterWidgetClass("TextLabel", &kvTextLabel::Create);
    RegisterWidgetClass("Particle Source", &kvParticleSource::Create);
    RegisterWidgetClass("Rope", &kvRope::Create);
    RegisterWidgetClass("Sinus", &kvSinus::Create);
    RegisterWidgetClass("CheckBox", &kvCheckBox::Create);
    RegisterWidgetClass("Edit", &kvEditWidget::Create);
    RegisterWidgetClass("List", &kvListWidget::Create);
    RegisterWidgetClass("Slider", &kvSlider::Create);

    // An empty folder name is how the cache is told to start no watcher.
    gImageCache = watchFiles ? new kvImageCache() : new kvImageCache(std::string());
    gAnimationManager = new AnimationManager();
    gKvManager = new kvManager();
    gXmlCache = new kvXmlCache();

    gKvManager->m_pApp = app;
    gKvManager->m_bEditing = editorMode;
    // Cleared before the editor loads, because the editor's entry function receives the address of
    // this member to fill; clearing it later would wipe out the editor's callback.
    gKvManager->m_pfnEditorCallback = nullptr;
    if (editorMode)
        LoadEditorModule(app);
    gKvManager->ResetLayerScrolls();
}

void ShutdownKvEngine() {
    if (gKvManager) {
        // The engine owns its widgets: free those still registered, detached first so that
        // no parent goes before its children are out of it.
        std::vector<kvWidget*> widgets;
        // The widgets are copied out and the maps emptied before the first one is detached, so the
        // two loops below walk a list of their own that no removal can disturb.
        for (const auto& entry : gKvManager->m_Widgets)
            widgets.push_back(entry.second);
        gKvManager->m_Widgets.clear();
        gKvManager->m_Groups.clear();
        for (kvWidget* w : widgets)
            if (Sexy::Widget* s = w->GetSexyWidget(); s->mParent)
                s->mParent->RemoveWidget(s);
        for (kvWidget* w : widgets)
            delete w->GetSexyWidget();
    }
    // Each global is set to null right after its delete, so that code testing the pointer, as the
    // check box does when painting, sees the service as gone.
    delete gXmlCache;
    gXmlCache = nullptr;
    delete gKvManager;
    gKvManager = nullptr;
    delete gAnimationManager;
    gAnimationManager = nullptr;
    delete gImageCache;
    gImageCache = nullptr;
    DestroyWidgetClassRegistry();
}

void StartEditor(kvStartEditorFn start, void* mainWindow) {
    if (!start || !gKvManager)
        return;
    // The editor gets the address inside the manager, not a copy, so it may write there only until
    // ShutdownKvEngine deletes the manager.
    start(mainWindow, &DispatchKvMessage, &gKvManager->m_pfnEditorCallback);
}

bool LoadEditorModule(Sexy::SexyAppBase* app) {
    (void)app;
    if (!gKvManager)
        return false;
    const std::string path = gKvManager->GetProgramFolder() + KV_EDITOR_LIBRARY;
    // A library once loaded stays loaded for the run, with or without its entry.
    gKvManager->m_hEditorModule = Sexy::OpenSharedLibrary(path);
    // The lookup runs even with a null handle, so the single test below covers a missing library
    // and a missing entry; the handle then only chooses the wording of the message.
    auto start = reinterpret_cast<kvStartEditorFn>(
        Sexy::FindSharedLibrarySymbol(gKvManager->m_hEditorModule, KV_EDITOR_ENTRY));
    if (!start) {
        Sexy::OutputDebugFormat("Editor mode without an editor: %s%s\n", path.c_str(),
                                gKvManager->m_hEditorModule ? " has no StartEditor" : " not loaded");
        return false;
    }
    // The window belongs to the platform backend; the editor gets none here.
    StartEditor(start, nullptr);
    return true;
}

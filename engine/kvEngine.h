#pragma once
// The widget class registry and engine start-up. Layout files name widget classes by text
// ("Screen", "Bitmap", ...); the registry maps each name to the factory that builds it.
// InitKvEngine registers the classes that exist, creates the engine's global services and,
// in editor mode, starts the external editor library, which then talks to the engine
// through the kv message bus.

#include "engine/kvManager.h"
#include "engine/kvWidget.h"

#include <map>
#include <string>

namespace Sexy {
class SexyAppBase;
}

class kvImageCache;
class AnimationManager;
class kvXmlCache;

// Allocates a class's object from the parameters and returns its kvWidget part.
using kvWidgetFactory = kvWidget* (*)(const kvWidgetCreateParams* params);
using kvWidgetClassRegistry = std::map<std::string, kvWidgetFactory>;

// Inserts a class; a name already present keeps its first factory (false).
bool RegisterWidgetClass(const char* className, kvWidgetFactory factory);
// The registry (byte-wise order of class names); its key strings live for the whole run.
kvWidgetClassRegistry& GetWidgetClassRegistry();
// The registry's own copy of the class name, or null when the class is not registered.
const std::string* FindWidgetClassName(const char* className);
// The class's factory, or null.
kvWidgetFactory FindWidgetFactory(const char* className);
// Empties the registry (exit, and tests that build their own engine).
void DestroyWidgetClassRegistry();

// The global services, each from InitKvEngine to ShutdownKvEngine.
extern kvImageCache* gImageCache;
extern AnimationManager* gAnimationManager;
extern kvXmlCache* gXmlCache;
// (gKvManager is declared in kvManager.h.)

// Engine start, once, after the application object exists and before the main loop:
// registers the classes, creates the image cache, the animation manager, the engine
// manager and the layout document cache, and in editor mode loads the editor library.
// With watchFiles the image cache watches the program folder for changed pictures (the
// game's hot reload); programs that start the engine over and over (fuzzing, benchmarks)
// leave it off, since each watch costs the system several milliseconds to take down.
void InitKvEngine(Sexy::SexyAppBase* app, bool editorMode, bool watchFiles = true);
// Frees the services and empties the registry. The game never stops the engine before it
// exits; tests and tools that start it more than once do.
void ShutdownKvEngine();

// The editor library: a shared object in the program folder exporting "StartEditor",
// called with (the main window, the engine's bus entry for the editor to send through,
// the address of the manager's editor callback for it to fill).
constexpr const char* KV_EDITOR_LIBRARY = "editor.so";
constexpr const char* KV_EDITOR_ENTRY = "StartEditor";
using kvStartEditorFn = void (*)(void* mainWindow, kvMessageHandler sendToEngine, kvMessageHandler* editorCallback);

// Loads the editor library and starts it; false (no editor, no callback) when the library
// or its entry is missing: the engine then runs in editor mode without an editor.
bool LoadEditorModule(Sexy::SexyAppBase* app);
// Starts an editor through its entry function (the library's, or an in-process one).
void StartEditor(kvStartEditorFn start, void* mainWindow);

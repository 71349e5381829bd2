#pragma once

// The services of the operating system that the program calls, one interface each. Program code reaches
// the OS only through these; the composition root (the app, a staged run, a test) installs a set of
// implementations (the simulated Mac) before anything else runs.

namespace norvale {

class Application;    // the application object: activation, appearance, terminate
class Workspace;      // running and installed apps, opening URLs, app notifications, icons
class WindowServer;   // window lists, and the private process calls looked up at run time
class Accessibility;  // the accessibility tree of every app, trust, observers
class Screens;        // screens, pointer, reduce motion
class Events;         // key and flags events, monitors, modifier state, key repeat
class HotKeys;        // global hot-key registration and the keyboard layout
class Pasteboard;
class Sound;
class LoginItem;
class Bookmarks;      // security-scoped bookmarks
class OpenPanel;
class Defaults;       // user defaults domains, stored as property lists
class SystemInfo;     // OS version, model, memory, launch arguments, the program's bundle info
class Tools;          // the system tools the program runs ("/usr/bin/sdef", "/usr/bin/open")
class FileManager;    // folder listings
class AppleEvents;    // descriptors sent to processes, the Automation probe
class AppleScript;    // scripts made, compiled and run
class ScreenCapture;
class Multitouch;
class Devices;        // device arrival and removal notifications
class UpdateFramework;
class UnifiedLog;     // the system log read back for this process

struct Platform {
    Application* application = nullptr;
    Workspace* workspace = nullptr;
    WindowServer* windowServer = nullptr;
    Accessibility* accessibility = nullptr;
    Screens* screens = nullptr;
    Events* events = nullptr;
    HotKeys* hotKeys = nullptr;
    Pasteboard* pasteboard = nullptr;
    Sound* sound = nullptr;
    LoginItem* loginItem = nullptr;
    Bookmarks* bookmarks = nullptr;
    OpenPanel* openPanel = nullptr;
    Defaults* defaults = nullptr;
    SystemInfo* systemInfo = nullptr;
    Tools* tools = nullptr;
    FileManager* fileManager = nullptr;
    AppleEvents* appleEvents = nullptr;
    AppleScript* appleScript = nullptr;
    ScreenCapture* screenCapture = nullptr;
    Multitouch* multitouch = nullptr;
    Devices* devices = nullptr;
    UpdateFramework* updateFramework = nullptr;
    UnifiedLog* unifiedLog = nullptr;

    // The installed set. Reaching a service that the set lacks ends the process with a message: it is a
    // fault of the composition root, not of any input.
    static Platform& current();
    static void install(Platform* platform);
    // A set is installed: outside a run or a test's simulated Mac there is none.
    static bool isInstalled();
};

// Short accessors for program code: `platform::workspace().runningApplications()`.
namespace platform {
Application& application();
Workspace& workspace();
WindowServer& windowServer();
Accessibility& accessibility();
Screens& screens();
Events& events();
HotKeys& hotKeys();
Pasteboard& pasteboard();
Sound& sound();
LoginItem& loginItem();
Bookmarks& bookmarks();
OpenPanel& openPanel();
Defaults& defaults();
SystemInfo& systemInfo();
Tools& tools();
FileManager& fileManager();
AppleEvents& appleEvents();
AppleScript& appleScript();
ScreenCapture& screenCapture();
Multitouch& multitouch();
Devices& devices();
UpdateFramework& updateFramework();
UnifiedLog& unifiedLog();
}  // namespace platform

}  // namespace norvale

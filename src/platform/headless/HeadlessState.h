// What the files of the headless backend share. Only this folder includes it.
#pragma once

#include <deque>
#include <map>
#include <set>

#include "Headless.h"

namespace Headless {

struct Queued {
    Platform::Handle window;
    Platform::Message message;
};

struct Scheduled {
    std::uint64_t at;
    std::uint64_t order;
    std::function<void()> action;
};

struct State {
    std::string commandLine = "prism-chorus";
    std::vector<std::string> arguments;  // with argumentsSplit: handed over split, as on Linux
    bool argumentsSplit = false;
    int screenWidth = 1024, screenHeight = 768;
    std::vector<Platform::Rect> covers;  // other monitors, in screen coordinates
    int screenDpi = 96;
    int windowScale = 1;
    std::uint64_t now = 1000;
    std::uint64_t runStart = 1000;
    std::uint64_t runLimit = 600000;
    bool timedOut = false, stalled = false;

    std::map<Platform::Handle, WindowState> windows;
    std::map<Platform::Handle, Platform::MessageTarget*> targets;
    std::vector<Platform::Handle> created;
    Platform::Handle nextHandle = 0x100;
    Platform::Handle focus = 0;
    std::set<Platform::Handle> dirty;
    std::function<void(Platform::Handle)> presentHook;
    std::function<void(const Platform::WindowSpec&)> createHook;

    std::deque<Queued> queue;
    bool quitPosted = false;
    std::vector<Scheduled> schedule;
    std::uint64_t scheduleOrder = 0;

    int cursorX = 0, cursorY = 0;
    bool cursorKnown = true;  // false: the system cannot tell before the pointer moves
    Platform::Handle capture = 0;
    Platform::Handle pointerOver = 0;  // the window the pointer was last over
    int cursorCount = 0;
    std::vector<bool> cursorCalls;
    std::set<std::uint16_t> keysDown;

    std::vector<MessageBoxCall> messageBoxes;
    std::uint64_t messageBoxTime = 0;  // how long a box stays up; 0: answered at once
    std::vector<ShellCall> shellCalls;
    std::vector<DefaultCall> defaultCalls;
    int screenSaverStarts = 0;
    std::set<std::string> locksHere, locksElsewhere;
    std::vector<TextCall> textCalls;
    int waitCalls = 0;
    bool nativeRadioButtons = false;
    std::map<Platform::Handle, RadioGroupState> radioGroups;
};

State& S();
WindowState* Find(Platform::Handle handle);
// The deepest visible window of ours under the cursor; 0 when the pointer is over none.
Platform::Handle WindowUnderCursor();
// The top-level window of ours that input goes to (the focus, else the last shown).
Platform::Handle InputWindow();
// Client-area origin of a window on the screen.
void ClientOrigin(Platform::Handle handle, int& x, int& y);
void Enqueue(Platform::Handle window, std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam);
void Deliver(Platform::Handle window, Platform::Message& message);
// Runs the scheduled actions that are due, earliest first; the time of the next one, if any.
void RunDue();
bool NextScheduled(std::uint64_t& at);

}  // namespace Headless

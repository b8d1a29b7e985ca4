// The messages a Linux backend posts for its own windows (a close from a signal, a WM_QUIT,
// the input its listeners turned into messages): taken, in order, before anything new from the
// display system. Window is the backend's own name for a window.
#pragma once

#include <cstdint>
#include <deque>

namespace Posix {

template <class Window>
struct Posted {
    Window window;  // 0 with WM_QUIT
    std::uint32_t msg;
    std::uintptr_t wParam;
    std::intptr_t lParam;
};

template <class Window>
std::deque<Posted<Window>>& PostedQueue() {
    static auto* queue = new std::deque<Posted<Window>>;
    return *queue;
}

}  // namespace Posix

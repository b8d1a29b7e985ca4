// THintWindow: the small pop-up that shows a control's hint below the pointer. It never takes
// the focus and is drawn like everything else: composed in memory, then presented.
#pragma once

#include <functional>
#include <string>

#include "Graphics.h"
#include "platform/Platform.h"

class THintWindow final : private Platform::MessageTarget {
public:
    // touched runs when the pointer reaches the pop-up: it must not stand in the way, so the
    // owner takes it down (later, outside this window's own message).
    THintWindow(Platform::Handle owner, const std::string& text, const TFont& font, int cursorX, int cursorY,
                std::function<void()> touched);
    ~THintWindow();
    THintWindow(const THintWindow&) = delete;
    THintWindow& operator=(const THintWindow&) = delete;
    Platform::Handle Handle() const { return handle_; }

private:
    void ReceiveMessage(Platform::Message& message) override;
    void Paint();
    Platform::Handle handle_ = 0;
    std::string text_;
    std::function<void()> touched_;
    TFont font_;
    int width_ = 0, height_ = 0;
};

// THintWindow: the small pop-up that shows a control's hint below the pointer. It never takes
// the focus and is drawn like everything else: composed in memory, then presented.
#pragma once

#include <string>

#include "Graphics.h"
#include "platform/Platform.h"

class THintWindow : private Platform::MessageTarget {
public:
    THintWindow(Platform::Handle owner, const std::string& text, const TFont& font, int cursorX, int cursorY);
    ~THintWindow();
    THintWindow(const THintWindow&) = delete;
    THintWindow& operator=(const THintWindow&) = delete;
    Platform::Handle Handle() const { return handle_; }

private:
    void ReceiveMessage(Platform::Message& message) override;
    void Paint();
    Platform::Handle handle_ = 0;
    std::string text_;
    TFont font_;
    int width_ = 0, height_ = 0;
};

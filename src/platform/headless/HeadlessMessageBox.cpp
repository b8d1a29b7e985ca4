// Message boxes are recorded and answered OK: at once, or after a while of the virtual clock
// during which the box is modal for all of the program's windows: the input that reaches
// them meanwhile is dropped, as the systems drop input to disabled windows.
#include "HeadlessState.h"
#include "platform/Messages.h"

namespace Headless {
const std::vector<MessageBoxCall>& MessageBoxes() { return S().messageBoxes; }
void SetMessageBoxTime(std::uint64_t milliseconds) { S().messageBoxTime = milliseconds; }
}  // namespace Headless

namespace {

bool IsInput(std::uint32_t msg) {
    return (msg >= WM_MOUSEMOVE && msg <= WM_MBUTTONUP) || (msg >= WM_KEYDOWN && msg <= WM_SYSKEYUP);
}

// Drops the input queued after the first `kept` messages.
void DropInputAfter(std::size_t kept) {
    auto& queue = Headless::S().queue;
    for (std::size_t i = kept; i < queue.size();) {
        if (IsInput(queue[i].message.Msg)) queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(i));
        else ++i;
    }
}

}  // namespace

int Platform::ShowMessageBox(Handle owner, const std::string& text, const std::string& caption, unsigned flags) {
    Headless::State& s = Headless::S();
    s.messageBoxes.push_back({owner, text, caption, flags});
    if (s.messageBoxTime == 0) return IDOK;
    // The box is up until the user answers it; what the test scripted for that time happens.
    const std::uint64_t answered = s.now + s.messageBoxTime;
    const std::size_t kept = s.queue.size();
    std::uint64_t next = 0;
    while (Headless::NextScheduled(next) && next <= answered) {
        if (next > s.now) s.now = next;
        Headless::RunDue();
        DropInputAfter(kept);
    }
    s.now = answered;
    return IDOK;
}

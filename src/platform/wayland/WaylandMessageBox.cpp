// Message boxes on Wayland: a modal toplevel of its own, its parent the window that owns it,
// laid out and painted as the X11 box is (posix/BoxPicture), at its output's scale. While it is
// open the other windows take no input. Over the saver, or under swaylock-plugin, nobody could
// answer a box (the saver's overlay lies above every toplevel), so the text goes to stderr and
// counts as answered, as a hosted X11 run does.
#include "WaylandInternal.h"
#include "platform/Messages.h"
#include "platform/posix/box/BoxPicture.h"
#include "platform/posix/PosixSignals.h"

#include <cstdio>
#include <vector>

namespace WaylandBackend {
namespace {

Platform::Handle openBox = 0;

class Box : public Platform::MessageTarget {
public:
    Box(MessageBoxLayout::BoxLayout layout, std::string caption) : layout_(std::move(layout)), caption_(std::move(caption)) {}
    bool Done() const { return done_; }
    void SetHandle(Platform::Handle handle) { handle_ = handle; }

    void ReceiveMessage(Platform::Message& message) override {
        const int x = PointParamX(message.LParam), y = PointParamY(message.LParam);
        switch (message.Msg) {
        case WM_PAINT: Paint(); break;
        case WM_LBUTTONDOWN: Push(BoxPicture::InOkButton(layout_, x, y)); tracking_ = pushed_; break;
        case WM_MOUSEMOVE: if (tracking_) Push(BoxPicture::InOkButton(layout_, x, y)); break;
        case WM_LBUTTONUP:
            if (tracking_ && BoxPicture::InOkButton(layout_, x, y)) done_ = true;
            tracking_ = false;
            Push(false);
            break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (message.WParam == VK_RETURN || message.WParam == VK_ESCAPE || message.WParam == VK_SPACE) done_ = true;
            break;
        case WM_CLOSE: done_ = true; break;
        default: break;
        }
    }

private:
    void Push(bool pushed) {
        if (pushed == pushed_) return;
        pushed_ = pushed;
        Paint();
    }
    void Paint() {
        const int scale = WaylandPlatform::WindowScale(handle_);
        const int width = layout_.width * scale, height = layout_.height * scale;
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
        BoxPicture::PaintBox(pixels.data(), layout_, caption_, pushed_, scale);
        WaylandPlatform::PresentPixels(handle_, pixels.data(), width, Platform::Rect{0, 0, width, height}, 0, 0);
    }

    MessageBoxLayout::BoxLayout layout_;
    std::string caption_;
    Platform::Handle handle_ = 0;
    bool pushed_ = false, tracking_ = false, done_ = false;
};

}  // namespace

Platform::Handle OpenBox() { return openBox; }

}  // namespace WaylandBackend

namespace WaylandPlatform {
using namespace WaylandBackend;

int ShowMessageBox(Handle owner, const std::string& text, const std::string& caption, unsigned flags) {
    if (Hosted() || SaverWindow() || !G().WmBase || Lost() || openBox != 0) {
        std::fprintf(stderr, "prism-chorus: %s\n", text.c_str());
        return IDOK;
    }
    const Output* screen = NotesOutput();
    // Where the compositor draws no frame, the box draws its own title, as on a bare X server.
    const MessageBoxLayout::BoxLayout layout = MessageBoxLayout::ArrangeBox(
        text, BoxPicture::MeasureBoxText, BoxPicture::BoxLineHeight(), (flags & 0xF0) == MB_ICONSTOP,
        G().Decorations == nullptr, screen ? screen->Width() : 1024, screen ? screen->Height() : 768);
    Box box(layout, caption);
    WindowSpec request;
    request.Style = WS_POPUP | WS_CAPTION;
    request.Width = layout.width;
    request.Height = layout.height;
    request.Parent = owner;
    request.Caption = caption;
    request.Background = 0xF0F0F0;
    const Handle handle = WaylandPlatform::CreateNativeWindow(request, &box);
    if (WindowInfo* window = Find(handle)) window->Type = Kind::Box;
    box.SetHandle(handle);
    openBox = handle;
    WaylandPlatform::ShowNativeWindow(handle, SW_SHOW);
    // Modal: the box's own messages are handled here; the other windows' input is dropped
    // while it is open (Post), their paints still come.
    bool quit = false;
    while (!box.Done() && !Lost() && !Posix::TerminationSeen()) {
        if (!WaylandPlatform::ProcessOneMessage(quit)) WaylandPlatform::WaitForMessage(-1);
        if (quit) {
            WaylandPlatform::PostQuit(0);
            break;
        }
    }
    openBox = 0;
    WaylandPlatform::DestroyNativeWindow(handle);
    return IDOK;
}

}  // namespace WaylandPlatform

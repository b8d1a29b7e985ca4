// The screen on Wayland is the notes' output: its size in device pixels (logical size times
// its scale), and its scale as pixels per inch, so the saver's designed sizes (the band, the
// 10-pixel rule) grow with it and the notes stay sharp.
#include "WaylandInternal.h"

namespace WaylandPlatform {
using namespace WaylandBackend;

int ScreenWidth() {
    const Output* output = NotesOutput();
    return output ? output->Width() * output->Scale : 0;
}

int ScreenHeight() {
    const Output* output = NotesOutput();
    return output ? output->Height() * output->Scale : 0;
}

int ScreenDpi() {
    const Output* output = NotesOutput();
    return 96 * (output ? output->Scale : 1);
}

}  // namespace WaylandPlatform

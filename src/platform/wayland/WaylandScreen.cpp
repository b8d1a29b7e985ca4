// The screen on Wayland is the notes' output: its size in device pixels (logical size times
// its scale, a fractional one where its surface draws at one), and its scale as pixels per inch,
// so the saver's designed sizes (the band, the 10-pixel rule) grow with it and the notes stay sharp.
#include "WaylandInternal.h"

namespace WaylandPlatform {
using namespace WaylandBackend;

int ScreenWidth() {
    const Output* output = NotesOutput();
    return output ? NotesPixels(output->Width()) : 0;
}

int ScreenHeight() {
    const Output* output = NotesOutput();
    return output ? NotesPixels(output->Height()) : 0;
}

// 96 designed pixels at the notes' scale, rounded as the compositor rounds a surface's size.
// Integer arithmetic: the one rounding call would map libm into the saver and the idle
// watcher for nothing else.
int ScreenDpi() { return NotesPixels(96); }

}  // namespace WaylandPlatform

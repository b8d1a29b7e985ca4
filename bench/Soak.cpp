// Long runs of the saver and the preview on the headless backend: the whole program through
// its entry point, its waits moving the virtual clock, so ten million frames take minutes.
// Every frame is checked against the flight's rules; allocations are counted by the global
// operator new below, resident memory sampled from /proc, and the clock starts so that the
// 32-bit tick count wraps halfway through.
//   soak [--frames N] [--saver WxH,...] [--preview WxH,...] [--seed S]
// One line per run; the exit code is 1 when any rule broke.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "Random.h"
#include "Saver.h"
#include "Settei.h"
#include "framework/Startup.h"
#include "framework/SysUtils.h"
#include "framework/WinApi.h"
#include "platform/Messages.h"
#include "platform/headless/Headless.h"
#include "platform/headless/HeadlessSettings.h"

// ---- counting every allocation made through operator new ----------------------------------
namespace {
// Rises with each allocation and is never lowered or reset, so a span is measured as the
// difference of two readings.
std::uint64_t allocations = 0;

// A request for 0 bytes asks malloc for 1, since malloc(0) may return null, which would be taken
// here for running out of memory.
void* Allocate(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

// aligned_alloc wants a size that is a multiple of the alignment, so the size is rounded up: 100
// bytes at 64 become (100 + 63) / 64 * 64 = 128.
void* AllocateAligned(std::size_t size, std::align_val_t align) {
    ++allocations;
    const std::size_t alignment = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
// The nothrow forms go through the same counter and turn the bad_alloc into null, as their callers
// expect.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try { return Allocate(size); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try { return Allocate(size); } catch (...) { return nullptr; }
}
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
// Memory from malloc and from aligned_alloc alike goes back through free, so all the forms of
// delete can be the same. Frees are not counted: a block taken and released within one frame still
// shows up as an allocation.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

constexpr int Slots = 10;
// The virtual time between two frames. It is also used to turn a number of frames into the run's
// start time and time limit.
constexpr std::uint64_t FrameMs = 50;

struct Size { int width = 0, height = 0; };

struct Options {
    std::uint64_t frames = 20000;
    std::vector<Size> saver{{1024, 768}};
    std::vector<Size> preview{{152, 112}};
    std::uint32_t seed = 0;
};

// Resident memory in KiB, read without allocating (a read into a stack buffer).
long ResidentKiB() {
    // The last byte is never read into, so the text stays terminated for sscanf.
    char buffer[128] = {};
    const int fd = open("/proc/self/statm", O_RDONLY);
    if (fd < 0) return -1;
    const ssize_t n = read(fd, buffer, sizeof buffer - 1);
    close(fd);
    if (n <= 0) return -1;
    // The second field of statm is the resident size in pages: 2500 pages of 4096 bytes give 2500
    // * 4 = 10000 KiB. A failure at any step gives -1.
    long pages = 0, resident = 0;
    if (std::sscanf(buffer, "%ld %ld", &pages, &resident) != 2) return -1;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// One note slot as it stood at the end of a frame, kept so that the next frame can be checked as a
// step from it.
struct SlotState { std::int32_t x, y, phase, color, shape; bool free; };

// What one run saw. The hook below fills it in every frame and allocates nothing.
struct Soak {
    std::uint64_t target = 0;
    // While Frame checks, this is the zero-based index of the current frame; near its end it is
    // raised and becomes the number of frames done.
    std::uint64_t frames = 0;
    std::uint64_t warmup = 0;          // frames before allocations and memory are watched
    std::uint64_t allocationsAtWarmup = 0, allocationsAtEnd = 0;
    long rssAtWarmup = 0, rssAtEnd = 0, rssMax = 0;
    std::uint64_t lastNow = 0;
    std::uint32_t lastTick = 0;
    bool wrapped = false;
    // Taken from the form in the first frame and then used as the fixed measure for all later
    // ones.
    int clientWidth = 0, cellWidth = 0, cellHeight = 0, baseY = 0;
    std::uint64_t flightFrames = 0;    // frames from one spawn of a slot to its next
    SlotState previous[Slots] = {};
    std::uint64_t spawnedAt[Slots] = {};
    // Spawns after the first frame; the ten notes placed in the first frame are not counted.
    std::uint64_t respawns[Slots] = {};
    bool cycling = false;
    int violations = 0;

    // Counts all violations but prints the first ten, so that one broken rule cannot flood the
    // output of a long run. Slot -1 means the rule concerns the whole frame.
    void Violation(const char* rule, int slot, std::int64_t got, std::int64_t expected) {
        if (++violations <= 10)
            std::printf("  frame %llu slot %d: %s (got %lld, expected %lld)\n",
                        static_cast<unsigned long long>(frames), slot, rule, static_cast<long long>(got),
                        static_cast<long long>(expected));
    }
    void Expect(bool holds, const char* rule, int slot, std::int64_t got, std::int64_t expected) {
        if (!holds) Violation(rule, slot, got, expected);
    }

    void Frame();
};

// The bobbing step's bounds by the phase before the move: up 1..3, 3..5, 3..5, 1..3, then down.
void BobBounds(std::int32_t phase, int& low, int& high) {
    // Negative is up, as y grows downwards. Phase 1 gives size 3, so -5..-3; phase 4 gives size 1
    // and the lower half of the cycle, so 1..3.
    const int size = phase == 1 || phase == 2 || phase == 5 || phase == 6 ? 3 : 1;
    low = phase < 4 ? -(size + 2) : size;
    high = phase < 4 ? -size : size + 2;
}

// Called from the present hook with the form's state just after a frame was drawn. It checks the
// clock, then each slot against its copy from the frame before, then takes the memory readings.
// Anything allocated in here after the warm-up would be charged to the saver and fail the run.
void Soak::Frame() {
    const TSaverForm& form = *SaverForm;
    const std::uint64_t now = Headless::Now();
    const std::uint32_t tick = Platform::TickCount();
    if (frames == 0) {
        clientWidth = form.GetClientWidth();
        cellWidth = form.ImageList1->GetWidth();
        cellHeight = form.ImageList1->GetHeight();
        baseY = form.BaseY;
        cycling = form.CycleColors;
        // With a window 1024 wide and a cell 30 wide the step is 10. A note spawned at 1024 is at
        // -36 after 106 frames, the first place left of -30, and its slot spawns again in frame
        // 107: (1024 + 30) / 10 + 2 = 107.
        const int step = cellWidth / 3;
        // A slot is freed in the first frame it is left of -W and spawns again in the next.
        flightFrames = step > 0 ? static_cast<std::uint64_t>((clientWidth + cellWidth) / step + 2) : 0;
        Expect(step > 0, "the notes move", -1, step, 1);
    } else {
        Expect(now - lastNow == FrameMs, "a frame every 50 ms", -1, static_cast<std::int64_t>(now - lastNow), FrameMs);
        // The subtraction is modulo 2^32, so it holds across the wrap: from 4294967290 to 44 is
        // still 50.
        Expect(static_cast<std::uint32_t>(tick - lastTick) == FrameMs, "the 32-bit tick difference is 50 ms", -1,
               static_cast<std::uint32_t>(tick - lastTick), FrameMs);
        if (tick < lastTick) wrapped = true;
    }
    Expect(form.SpawnX == clientWidth, "new notes start at the right edge", -1, form.SpawnX, clientWidth);
    Expect(form.BaseY == baseY, "the base line stays", -1, form.BaseY, baseY);

    const int step = cellWidth / 3;
    for (int i = 0; i < Slots; ++i) {
        const SlotState now_{form.NoteX[i], form.NoteY[i], form.NotePhase[i], form.NoteColor[i], form.NoteShape[i],
                             form.NoteFree[i]};
        const SlotState& before = previous[i];
        // For the range rules the last argument is just the lower bound, which is what a violation
        // prints as expected.
        Expect(now_.phase >= 0 && now_.phase <= 7, "phase within 0..7", i, now_.phase, 0);
        Expect(now_.color >= 0 && now_.color <= 6, "colour within 0..6", i, now_.color, 0);
        Expect(now_.shape >= 0 && now_.shape <= 2, "shape within 0..2", i, now_.shape, 0);
        // The comparison is strict: a note at exactly -W still holds its slot for one more frame.
        Expect(now_.free == (now_.x < -cellWidth), "a slot is freed once left of -W", i, now_.x, -cellWidth);
        // The first frame needs its own test, because previous starts zeroed and so has no slot
        // marked free.
        if (frames == 0 || before.free) {
            // A spawn: at the right edge (spread out in the first frame), near the base line.
            const int x = frames == 0 ? ((clientWidth + cellWidth) / 10) * i + clientWidth : clientWidth;
            // In the first frame, with the window 1024 and the cell 30 wide, the spacing is 1054 /
            // 10 = 105: slot 0 starts at 1024, slot 1 at 1129 and slot 9 at 1969.
            Expect(now_.x == x, "a new note's x", i, now_.x, x);
            // For a cell 60 high the allowed range runs from baseY - 10 to baseY - 10 + 19 = baseY
            // + 9. A cell under 3 high leaves no spread, and y must equal top.
            const int top = baseY - cellHeight / 6;
            const int spread = cellHeight / 3 > 0 ? cellHeight / 3 - 1 : 0;
            Expect(now_.y >= top && now_.y <= top + spread, "a new note's y", i, now_.y, top);
            if (frames > 0) {
                // The first flight is not measured, as it began at a spread-out place and not at
                // the right edge.
                if (respawns[i] > 0)
                    Expect(frames - spawnedAt[i] == flightFrames, "a flight's length", i,
                           static_cast<std::int64_t>(frames - spawnedAt[i]), static_cast<std::int64_t>(flightFrames));
                ++respawns[i];
            }
            // Set after the length check, which needs the frame of the spawn before this one.
            spawnedAt[i] = frames;
        } else {
            Expect(now_.x == before.x - step, "a note moves W/3 left", i, now_.x, before.x - step);
            int low = 0, high = 0;
            BobBounds(before.phase, low, high);
            Expect(now_.y - before.y >= low && now_.y - before.y <= high, "the bob follows the phase", i,
                   now_.y - before.y, low);
            Expect(now_.phase == (before.phase + 1) % 8, "the phase advances", i, now_.phase, (before.phase + 1) % 8);
            Expect(now_.shape == before.shape, "the shape stays", i, now_.shape, before.shape);
            // Seven colours in a ring: 6 is followed by 0.
            const int colour = cycling ? (before.color + 1) % 7 : before.color;
            Expect(now_.color == colour, "the colour cycles only when asked", i, now_.color, colour);
        }
        previous[i] = now_;
    }

    lastNow = now;
    lastTick = tick;
    ++frames;
    // frames has just been raised, so this is reached when exactly warmup frames are done. The
    // peak restarts from here, which leaves start-up memory out of the growth.
    if (frames == warmup) {
        allocationsAtWarmup = allocations;
        rssAtWarmup = rssMax = ResidentKiB();
    }
    if (frames > warmup && frames % 4096 == 0) {
        const long rss = ResidentKiB();
        if (rss > rssMax) rssMax = rss;
    }
    // The readings are taken before the close request is posted, so what posting or shutting down
    // allocates stays out of the watched frames.
    if (frames == target) {
        allocationsAtEnd = allocations;
        rssAtEnd = ResidentKiB();
        if (rssAtEnd > rssMax) rssMax = rssAtEnd;
        Headless::MessageAt(Headless::Now(), SaverForm->Handle(), WM_CLOSE, 0, 0);
    }
}

// Runs one saver or preview for opt.frames frames; prints its line and returns whether every
// rule held.
bool RunOne(bool preview, Size size, const Options& opt, bool cycleColours) {
    // Several runs share one process, so the backend and the program's globals are put back first.
    // The hook below relies on SaverForm being null until this run has its own form.
    Headless::Reset();
    PreviewParent = 0;
    StartCursorPos = {};
    SaverForm = nullptr;
    SetteiForm = nullptr;
    // A multiplicative generator would stay at 0 if it started there, so seed 0 becomes 1. Its
    // values stay below 2^31 and fit the signed result.
    std::minstd_rand generator(opt.seed == 0 ? 1 : opt.seed);  // the program's own generator
    SetRandomSource([&generator] { return static_cast<std::int32_t>(generator()); });
    // The string is stored with its terminating zero. Whether colours really cycle is read back
    // from the form in the first frame.
    if (cycleColours) Headless::PutValue("Software\\Brightloom\\PrismChorus", "Color", REG_SZ, std::string("1") + '\0');

    Soak soak;
    soak.target = opt.frames;
    soak.warmup = std::min<std::uint64_t>(1000, opt.frames / 10);
    // The tick count wraps halfway through the run.
    const std::uint64_t wrapAt = std::uint64_t(1) << 32;
    // For 20000 frames half is 500000 ms, so the clock starts 500000 ms before 2^32. A run whose
    // half nearly reaches 2^32 by itself starts at 1000 and still crosses it.
    const std::uint64_t half = opt.frames / 2 * FrameMs;
    Headless::SetNow(half + 1000 < wrapAt ? wrapAt - half : 1000);
    Headless::SetRunLimit(opt.frames * FrameMs + 60000);
    Headless::SetCursorPos(0, 0);
    // Skips presents of other windows, those made while FirstFrame is set, and those after the
    // target, when the form is still closing. The hook holds soak by reference, so soak must
    // outlive ApplicationMain.
    Headless::OnPresent([&soak](Platform::Handle window) {
        if (SaverForm != nullptr && window == SaverForm->Handle() && !SaverForm->FirstFrame && soak.frames < soak.target)
            soak.Frame();
    });
    std::string arguments = "/s";
    if (preview) {
        // A preview is drawn inside a host window, whose handle goes on the command line as a
        // decimal number; the size is that window's and not the screen's.
        const Platform::Handle host = Headless::CreateHostWindow(0, 0, size.width, size.height);
        arguments = "/p " + std::to_string(host);
    } else {
        Headless::SetScreenSize(size.width, size.height);
    }
    Headless::SetCommandLine("PrismChorus.scr " + arguments);

    const std::uint64_t allocationsAtStart = allocations;
    const auto started = std::chrono::steady_clock::now();
    const int exitCode = ApplicationMain();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Read before the report below, whose own strings and lists would otherwise count.
    const std::uint64_t allocationsInRun = allocations - allocationsAtStart;

    bool ok = soak.violations == 0;
    // Takes the broken condition, the reverse of Expect. It does not return early, so one run
    // reports all the rules it broke.
    auto fail = [&ok](bool broken, const char* what) {
        if (broken) {
            std::printf("  %s\n", what);
            ok = false;
        }
    };
    fail(exitCode != 0, "the run did not end with 0");
    fail(Headless::TimedOut() || Headless::Stalled(), "the run did not end by its close request");
    fail(!Headless::MessageBoxes().empty(), "the run showed a message box");
    fail(soak.frames != opt.frames, "fewer frames than asked");
    fail(!soak.wrapped, "the tick count did not wrap");
    std::uint64_t fewest = UINT64_MAX;
    for (const std::uint64_t r : soak.respawns) fewest = std::min(fewest, r);
    // Each slot spawns again once every flight; the first flight is longer by up to a screen.
    const std::uint64_t expectedRespawns = soak.flightFrames > 0 ? opt.frames / soak.flightFrames : 0;
    // With 20000 frames and a flight of 107, 186 respawns are expected and fewer than 184 fail. No
    // respawn at all fails too, so a run must last longer than the first flight of the slot that
    // starts farthest right.
    fail(fewest == 0 || fewest + 2 < expectedRespawns, "a slot stopped respawning");
    const std::uint64_t watched = soak.frames > soak.warmup ? soak.frames - soak.warmup : 0;
    const std::uint64_t allocated = soak.allocationsAtEnd - soak.allocationsAtWarmup;
    fail(allocated != 0, "frames allocated memory");
    // Nothing is allocated, so the resident size may only move by the odd page of the stack.
    fail(soak.rssMax - soak.rssAtWarmup > 512, "resident memory grew");

    std::printf("%-7s %5dx%-5d %10llu frames  %s  respawns/slot >= %llu (flight %llu frames)  ",
                preview ? "preview" : "saver", size.width, size.height, static_cast<unsigned long long>(soak.frames),
                soak.cycling ? "cycling" : "fixed  ", static_cast<unsigned long long>(fewest),
                static_cast<unsigned long long>(soak.flightFrames));
    std::printf("allocations %llu in %llu frames (%.3g/frame; %llu in the whole run)  ",
                static_cast<unsigned long long>(allocated), static_cast<unsigned long long>(watched),
                watched ? double(allocated) / double(watched) : 0.0, static_cast<unsigned long long>(allocationsInRun));
    std::printf("RSS %ld -> %ld KiB (max %ld)  tick wrap %s  %.0f s  %s\n", soak.rssAtWarmup, soak.rssAtEnd,
                soak.rssMax, soak.wrapped ? "crossed" : "not crossed", seconds, ok ? "ok" : "FAILED");
    // Shows the run's line at once even when the output goes to a file or pipe, as the next run
    // may take minutes.
    std::fflush(stdout);
    // The random source refers to the local generator, so it must be dropped before this function
    // returns.
    SetRandomSource({});
    return ok;
}

// Reads a list such as "1920x1080,640x480". Empty text is accepted and gives no sizes, which skips
// that kind of run; on a refusal the list may be partly filled.
bool ParseSizes(const std::string& text, std::vector<Size>& sizes) {
    sizes.clear();
    std::size_t start = 0;
    // The test is <= so that a trailing comma is seen as one more, empty item and refused; after a
    // proper last item start is size + 1 and the loop ends.
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        const std::string item = text.substr(start, end - start);
        const std::size_t x = item.find('x');
        std::int32_t w = 0, h = 0;
        if (x == std::string::npos || !TryStrToInt(item.substr(0, x), w) || !TryStrToInt(item.substr(x + 1), h) ||
            w <= 0 || h <= 0)
            return item.empty() && text.empty();
        sizes.push_back({w, h});
        start = end + 1;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    // The default seed differs from run to run and is printed below, so that a failing flight can
    // be asked for again.
    opt.seed = static_cast<std::uint32_t>(std::time(nullptr));
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const std::string value = i + 1 < argc ? argv[i + 1] : "";
        std::int32_t number = 0;
        bool good = true;
        if (arg == "--frames") {
            // number is stored even when it was refused, but the usage exit below comes before any
            // use of it.
            good = TryStrToInt(value, number) && number > 0;
            opt.frames = static_cast<std::uint64_t>(number);
        } else if (arg == "--seed") {
            good = TryStrToInt(value, number);
            opt.seed = static_cast<std::uint32_t>(number);
        } else if (arg == "--saver") good = ParseSizes(value, opt.saver);
        else if (arg == "--preview") good = ParseSizes(value, opt.preview);
        else good = false;
        if (!good) {
            std::fprintf(stderr, "usage: soak [--frames N] [--saver WxH,...] [--preview WxH,...] [--seed S]\n");
            return 2;
        }
        // Each option takes a value, so this steps over it and the loop's own increment over the
        // option.
        ++i;
    }
    std::printf("soak: %llu frames a run, seed %u\n", static_cast<unsigned long long>(opt.frames), opt.seed);
    bool ok = true;
    // The colour mode alternates between runs, so both are soaked.
    int run = 0;
    // &= runs the remaining sizes even after one has failed, where && would skip them. run carries
    // on into the preview loop: with the default sizes the saver has fixed colours and the preview
    // cycles.
    for (const Size size : opt.saver) ok &= RunOne(false, size, opt, run++ % 2 == 1);
    for (const Size size : opt.preview) ok &= RunOne(true, size, opt, run++ % 2 == 1);
    return ok ? 0 : 1;
}

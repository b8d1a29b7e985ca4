// Reads screenshots of a running full-screen saver at 1024x768 (binary PPM, taken in order)
// and checks what a person would see: lit pixels only in the band of rows 304 to 463, notes
// that moved left by whole steps of 9 pixels between two shots, and note colours that cycle
// (one colour per frame, so by the number of steps modulo 7) or never change.
//   notes_check cycling|fixed SHOT.ppm SHOT.ppm [SHOT.ppm ...]
// Prints one "ok"/"not ok" line a check and exits non-zero when any fails.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int Width = 1024, Height = 768, BandTop = 304, BandBottom = 464;

struct Shot {
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * Width + x]; }
};

bool ReadPpm(const std::string& path, Shot& shot) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int w = 0, h = 0, max = 0;
    in >> magic >> w >> h >> max;
    in.get();
    if (!in || magic != "P6" || w != Width || h != Height || max != 255) return false;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(w) * h * 3);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!in) return false;
    shot.pixels.resize(static_cast<std::size_t>(w) * h);
    for (std::size_t i = 0; i < shot.pixels.size(); ++i)
        shot.pixels[i] = (bytes[3 * i] << 16) | (bytes[3 * i + 1] << 8) | bytes[3 * i + 2];
    return true;
}

int failures = 0;
void Report(bool ok, const std::string& what) {
    std::cout << (ok ? "ok - " : "not ok - ") << what << "\n";
    if (!ok) ++failures;
}

// Which columns hold any lit pixel of the band.
std::vector<bool> LitColumns(const Shot& shot) {
    std::vector<bool> lit(Width, false);
    for (int y = BandTop; y < BandBottom; ++y)
        for (int x = 0; x < Width; ++x)
            if (shot.At(x, y) != 0) lit[static_cast<std::size_t>(x)] = true;
    return lit;
}

// The leftward shift that best lays the first shot's columns over the second's; 0 when both
// shots caught the same frame (a screenshot holds the server, so frames can stall over it).
int BestShift(const std::vector<bool>& a, const std::vector<bool>& b) {
    int best = 0;
    long bestScore = -1;
    for (int s = 0; s <= 500; ++s) {
        long score = 0;
        for (int x = s; x < Width; ++x) score += (a[static_cast<std::size_t>(x)] && b[static_cast<std::size_t>(x - s)]) ? 1 : 0;
        for (int x = s; x < Width; ++x) score -= (a[static_cast<std::size_t>(x)] != b[static_cast<std::size_t>(x - s)]) ? 1 : 0;
        if (score > bestScore) { bestScore = score; best = s; }
    }
    return best;
}

struct Run { int first, last; };

// Groups of lit columns; gaps of fewer than 4 columns (between a pair's stems) stay inside.
std::vector<Run> Notes(const std::vector<bool>& lit) {
    std::vector<Run> runs;
    for (int x = 0; x < Width; ++x) {
        if (!lit[static_cast<std::size_t>(x)]) continue;
        int end = x;
        for (int next = x + 1; next < Width && next - end < 4; ++next)
            if (lit[static_cast<std::size_t>(next)]) end = next;
        runs.push_back({x, end});
        x = end;
    }
    return runs;
}

// The most frequent lit colour of a note: its mid-tone.
std::uint32_t NoteColour(const Shot& shot, const Run& run, int shift) {
    std::map<std::uint32_t, int> counts;
    for (int y = BandTop; y < BandBottom; ++y)
        for (int x = run.first - shift; x <= run.last - shift; ++x)
            if (x >= 0 && x < Width && shot.At(x, y) != 0) ++counts[shot.At(x, y)];
    std::uint32_t best = 0;
    int bestCount = 0;
    for (const auto& [colour, count] : counts)
        if (count > bestCount) { best = colour; bestCount = count; }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: notes_check cycling|fixed SHOT.ppm SHOT.ppm [SHOT.ppm ...]\n";
        return 2;
    }
    const bool cycling = std::string(argv[1]) == "cycling";
    std::vector<Shot> shots(static_cast<std::size_t>(argc - 2));
    for (int i = 2; i < argc; ++i)
        if (!ReadPpm(argv[i], shots[static_cast<std::size_t>(i - 2)])) {
            Report(false, std::string("read ") + argv[i] + " as a 1024x768 PPM");
            return 1;
        }

    for (std::size_t i = 0; i < shots.size(); ++i) {
        bool outsideBlack = true, insideLit = false;
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) {
                const bool lit = shots[i].At(x, y) != 0;
                if (y >= BandTop && y < BandBottom) insideLit |= lit;
                else outsideBlack &= !lit;
            }
        Report(outsideBlack, "shot " + std::to_string(i + 1) + ": black outside rows 304-463");
        Report(insideLit, "shot " + std::to_string(i + 1) + ": notes inside rows 304-463");
    }

    int pairsWithChange = 0, pairsChecked = 0, pairsMoved = 0;
    for (std::size_t i = 0; i + 1 < shots.size(); ++i) {
        const auto a = LitColumns(shots[i]), b = LitColumns(shots[i + 1]);
        const int shift = BestShift(a, b);
        Report(shift % 9 == 0, "shots " + std::to_string(i + 1) + "-" + std::to_string(i + 2) + ": notes moved left by " +
                                   std::to_string(shift) + " px, whole steps of 9");
        const int steps = shift / 9;
        pairsMoved += shift > 0;
        int compared = 0, changed = 0;
        for (const Run& run : Notes(a)) {
            if (run.first - shift < 0 || run.last >= Width - 1 || run.first == 0) continue;  // left or entering
            const std::uint32_t before = NoteColour(shots[i], run, 0);
            const std::uint32_t after = NoteColour(shots[i + 1], run, shift);
            if (before == 0 || after == 0) continue;
            ++compared;
            changed += before != after;
        }
        if (compared == 0 || shift % 9 != 0) continue;
        ++pairsChecked;
        // Cycling moves every colour on by the number of frames, which is the number of steps.
        const bool expectChange = cycling && steps % 7 != 0;
        Report(changed == (expectChange ? compared : 0),
               "shots " + std::to_string(i + 1) + "-" + std::to_string(i + 2) + ": " + std::to_string(changed) + " of " +
                   std::to_string(compared) + " notes changed colour over " + std::to_string(steps) + " frames");
        pairsWithChange += changed > 0;
    }
    Report(pairsMoved > 0, "the notes moved between some shots");
    Report(pairsChecked > 0, "some notes could be followed from shot to shot");
    if (cycling) Report(pairsWithChange > 0, "colours cycled");
    return failures == 0 ? 0 : 1;
}

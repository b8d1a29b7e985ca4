// The artwork generator: draws the note sprite sheets, the title banner, the maker's badge
// and the program icon (for Windows and for the Linux desktop), and writes them into the
// folder given on the command line.
// The output depends on nothing but this code, so running it again gives the same bytes.
#include <exception>
#include <iostream>
#include <string>

#include "artwork/FileFormats.h"
#include "artwork/NoteSheets.h"
#include "artwork/Pictures.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_artwork OUTPUT_FOLDER\n";
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    try {
        using namespace artwork;
        WriteFile(folder + "quarter.bmp", EncodeBmp8(MakeNoteSheet(NoteKind::Quarter)));
        WriteFile(folder + "eighth.bmp", EncodeBmp8(MakeNoteSheet(NoteKind::Eighth)));
        WriteFile(folder + "pair.bmp", EncodeBmp8(MakeNoteSheet(NoteKind::Pair)));
        WriteFile(folder + "banner.bmp", EncodeBmp8(MakeBanner()));
        WriteFile(folder + "badge.bmp", EncodeBmp8(MakeBadge()));
        WriteFile(folder + "PrismChorus.ico", MakeIconFile());
        WriteFile(folder + "prism-chorus.png", EncodePng(MakeIconImage(48)));
    } catch (const std::exception& e) {
        std::cerr << "make_artwork: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

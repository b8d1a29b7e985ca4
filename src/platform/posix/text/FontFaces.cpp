// The face and size for a Font: the stand-ins for the Windows face names, the language hint
// for the Shift-JIS charset and Windows' two meanings of a font's height.
#include "FontFaces.h"

#include <map>

namespace FontFaces {

// Works on UTF-8 bytes: a sequence that is neither full-width ASCII nor the ideographic space, or
// is cut short at the end, is copied byte for byte.
std::string Normalized(const std::string& name) {
    std::string result;
    for (std::size_t i = 0; i < name.size(); ++i) {
        auto c = static_cast<unsigned char>(name[i]);
        // U+FF01..U+FF5E (full-width ASCII) is EF BC 81..EF BD 9E in UTF-8.
        if (c == 0xEF && i + 2 < name.size()) {
            auto b1 = static_cast<unsigned char>(name[i + 1]), b2 = static_cast<unsigned char>(name[i + 2]);
            // For "Ｍ" (EF BC AD) this gives 0xFF2D, which becomes 0x4D, 'M', and is lower-cased
            // below.
            unsigned code = 0xFF00u | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
            // The lead bytes alone are not enough: EF BD 9F and up are half-width forms, which
            // must stay as they are.
            if ((b1 == 0xBC || b1 == 0xBD) && code >= 0xFF01 && code <= 0xFF5E) {
                c = static_cast<unsigned char>(code - 0xFF01 + 0x21);
                i += 2;
            }
        } else if (c == 0xE3 && i + 2 < name.size() && static_cast<unsigned char>(name[i + 1]) == 0x80 &&
                   static_cast<unsigned char>(name[i + 2]) == 0x80) {
            c = ' ';  // U+3000, the ideographic space
            i += 2;
        }
        if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
        if (c == ' ') continue;
        result += static_cast<char>(c);
    }
    return result;
}

const char* StandIn(const std::string& name) {
    // Keys must be spelled as Normalized returns them, or the lookup never finds them.
    static const std::map<std::string, const char*> standIns = {
        {"mspゴシック", "IPAPGothic"}, {"mspgothic", "IPAPGothic"},
        {"msゴシック", "IPAGothic"},   {"msgothic", "IPAGothic"},
        {"msuigothic", "IPAPGothic"},  {"msp明朝", "IPAPMincho"},
        {"mspmincho", "IPAPMincho"},   {"ms明朝", "IPAMincho"},
        {"msmincho", "IPAMincho"},
    };
    auto found = standIns.find(Normalized(name));
    return found == standIns.end() ? nullptr : found->second;
}

FaceRequest RequestFor(const Platform::Font& font, int scale) {
    FaceRequest request;
    if (!font.Name.empty()) request.Families.push_back(font.Name);
    if (const char* standIn = StandIn(font.Name)) request.Families.emplace_back(standIn);
    if (font.Charset == ShiftJisCharset) request.Language = "ja";
    // The default is negative, so height 0 at scale 2 gives -24: an em of 24 and no cell limit.
    const int height = (font.Height == 0 ? DefaultHeight : font.Height) * scale;
    request.PixelSize = height < 0 ? -height : height;
    request.CellHeight = height > 0 ? height : 0;
    return request;
}

double RefitPixelSize(const FaceRequest& request, int ascent, int descent) {
    if (request.CellHeight <= 0 || ascent + descent <= request.CellHeight) return 0;
    // The first em equalled CellHeight, so it shrinks in proportion: a cell of 16 with ascent plus
    // descent of 20 gives 12.8. The cast keeps the fraction.
    return static_cast<double>(request.CellHeight) * request.CellHeight / (ascent + descent);
}

}  // namespace FontFaces

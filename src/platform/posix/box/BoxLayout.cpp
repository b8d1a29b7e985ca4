// The message box's geometry, and greedy line breaking over characters for its text: a line
// grows until the next character would make it too wide, then breaks at its last blank run,
// or before that character when the line is one word.
#include "BoxLayout.h"

#include <algorithm>
#include <unordered_map>

namespace MessageBoxLayout {
namespace {

const std::string Ellipsis = "\xE2\x80\xA6";  // U+2026

// Bytes of the UTF-8 character that starts at text[i]; a stray byte counts as one.
std::size_t CharLength(const std::string& text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    for (std::size_t k = 1; k < length; ++k)
        if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 1;
    return length;
}

bool IsBlank(const std::string& character) { return character == " " || character == "\t"; }

class Breaker {
public:
    Breaker(const TextMeasure& measure, int maxWidth, int maxLines)
        : measure_(measure), maxWidth_(maxWidth), maxLines_(maxLines < 1 ? 1 : maxLines) {}

    // False once the lines are full and more is to come.
    bool Add(const std::string& character) {
        if (character == "\r") return true;
        if (character == "\n") {
            dropBlanks_ = false;
            return Push(line_.size());
        }
        const bool blank = IsBlank(character);
        if (blank && dropBlanks_) return true;
        const int width = Width(character);
        while (width_ + width > maxWidth_ && !line_.empty()) {
            if (blank) {
                // The blank run that would overflow is where the line breaks.
                dropBlanks_ = true;
                return Push(line_.size());
            }
            if (breakAt_ > 0) {
                // The word after the last blank run starts the next line (and is broken
                // itself, the next time round, if it is still too wide with this character).
                const std::string rest = line_.substr(resumeAt_);
                const int restWidth = width_ - widthAtResume_;
                if (!Push(breakAt_)) return false;
                line_ = rest;
                width_ = restWidth;
                ink_ = !rest.empty();
            } else if (!Push(line_.size())) {
                return false;  // one word, too wide: broken before this character
            }
        }
        dropBlanks_ = false;
        if (blank) {
            if (!inBlanks_ && ink_) {
                breakAt_ = line_.size();
                inBlanks_ = true;
            }
        } else {
            ink_ = true;
            inBlanks_ = false;
        }
        line_ += character;
        width_ += width;
        if (blank && inBlanks_) {
            resumeAt_ = line_.size();
            widthAtResume_ = width_;
        }
        return true;
    }

    // The lines, after the last one if all text was taken (and it fits in).
    std::vector<std::string> Finish(bool complete) {
        if (!complete || !Push(line_.size())) {
            // The last line kept makes room for the ellipsis, a character at a time.
            std::string& last = lines_.back();
            const int room = maxWidth_ - Width(Ellipsis);
            int width = Width(last);
            while (!last.empty() && width > room) {
                std::size_t start = last.size() - 1;
                while (start > 0 && (static_cast<unsigned char>(last[start]) & 0xC0) == 0x80) --start;
                width -= Width(last.substr(start));
                last.erase(start);
            }
            last += Ellipsis;
        }
        return lines_;
    }

private:
    // Ends the line at byte `end` (blanks before it are left out); false when that line would
    // be one too many.
    bool Push(std::size_t end) {
        if (static_cast<int>(lines_.size()) == maxLines_) return false;
        std::string done = line_.substr(0, end);
        while (!done.empty() && (done.back() == ' ' || done.back() == '\t')) done.pop_back();
        lines_.push_back(done);
        line_.clear();
        width_ = 0;
        breakAt_ = resumeAt_ = 0;
        widthAtResume_ = 0;
        inBlanks_ = ink_ = false;
        return true;
    }

    int Width(const std::string& text) {
        int width = 0;
        for (std::size_t i = 0; i < text.size();) {
            const std::size_t length = CharLength(text, i);
            const std::string character = text.substr(i, length);
            auto found = widths_.find(character);
            if (found == widths_.end()) found = widths_.emplace(character, measure_(character)).first;
            width += found->second;
            i += length;
        }
        return width;
    }

    const TextMeasure& measure_;
    const int maxWidth_;
    const int maxLines_;
    std::unordered_map<std::string, int> widths_;
    std::vector<std::string> lines_;
    std::string line_;
    int width_ = 0;
    std::size_t breakAt_ = 0;   // where the line's last blank run starts (0: no break yet)
    std::size_t resumeAt_ = 0;  // where the text after that run starts
    int widthAtResume_ = 0;
    bool inBlanks_ = false;
    bool ink_ = false;         // the line has a character that is not a blank
    bool dropBlanks_ = false;  // right after a break at a blank run, the rest of the run goes
};

}  // namespace

std::vector<std::string> WrapText(const std::string& text, const TextMeasure& measure, int maxWidth, int maxLines) {
    Breaker breaker(measure, maxWidth, maxLines);
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = CharLength(text, i);
        if (!breaker.Add(text.substr(i, length))) return breaker.Finish(false);
        i += length;
    }
    return breaker.Finish(true);
}

BoxLayout ArrangeBox(const std::string& text, const TextMeasure& measure, int lineHeight, bool icon, bool ownTitle,
                     int screenWidth, int screenHeight) {
    BoxLayout layout;
    layout.lineHeight = std::max(lineHeight, 1);
    layout.ownTitle = ownTitle;
    layout.top = ownTitle ? BoxTitleHeight : 0;
    layout.icon = icon;
    layout.textX = BoxMargin + (icon ? BoxIconSize + BoxMargin : 0);
    // Everything but the text: the margins, the text's right edge, the button row.
    const int besideText = layout.textX + BoxMargin + 6;
    const int aboveAndBelowText = layout.top + 3 * BoxMargin + 2 + BoxButtonHeight;
    const int maxTextWidth = screenWidth - 2 * BoxScreenRim - besideText;
    const int maxLines = (screenHeight - 2 * BoxScreenRim - aboveAndBelowText) / layout.lineHeight;
    layout.lines = WrapText(text, measure, std::max(maxTextWidth, 1), std::max(maxLines, 1));

    int textWidth = 0;
    for (const std::string& line : layout.lines) {
        int width = 0;
        for (std::size_t i = 0; i < line.size();) {
            const std::size_t length = CharLength(line, i);
            width += measure(line.substr(i, length));
            i += length;
        }
        textWidth = std::max(textWidth, width);
    }
    const int textHeight = layout.lineHeight * static_cast<int>(layout.lines.size());
    const int contentHeight = std::max(textHeight, icon ? BoxIconSize : 0);
    layout.iconX = BoxMargin;
    layout.iconY = layout.top + BoxMargin + (contentHeight - BoxIconSize) / 2;
    layout.textY = layout.top + BoxMargin + (contentHeight - textHeight) / 2;
    layout.width = std::max({besideText + textWidth, BoxButtonWidth + 2 * BoxMargin, 160});
    layout.buttonX = (layout.width - BoxButtonWidth) / 2;
    layout.buttonY = layout.top + BoxMargin + contentHeight + BoxMargin + 2;
    layout.height = layout.buttonY + BoxButtonHeight + BoxMargin;
    return layout;
}

}  // namespace MessageBoxLayout

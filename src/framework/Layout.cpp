// The layout parser: line-oriented, strict, and loud about faults, since a layout that does
// not load leaves a form without its controls.
#include "Layout.h"

#include <cctype>

#include "SysUtils.h"

// Each check in the parser leans on this never returning: the line after a failed check runs as if
// it had passed, and functions that must give a value may end in a call to it.
void LayoutFault(int line, const std::string& what) {
    throw Exception("Form layout, line " + std::to_string(line) + ": " + what);
}

namespace {

// Stripping '\r' lets a file with CRLF line ends parse like one with plain newlines. A string of
// blanks leaves a equal to b and gives an empty result.
std::string Trim(const std::string& s) {
    std::size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
    return s.substr(a, b - a);
}

// With dotted set, a dot may stand anywhere but first. The casts matter because the character
// tests are undefined for negative values, which UTF-8 bytes can be where char is signed.
bool IsName(const std::string& s, bool dotted) {
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || (dotted && c == '.'))) return false;
    return true;
}

// A quoted text starting at s[i] == '\''; a doubled quote stands for one quote.
std::string ReadText(const std::string& s, std::size_t& i, int line) {
    std::string out;
    // On return i stands just past the closing quote, where callers go on reading. 'it''s' gives
    // it's: the first quote of the pair is added, and the two increments step over both.
    for (++i; i < s.size(); ++i) {
        if (s[i] == '\'') {
            if (i + 1 < s.size() && s[i + 1] == '\'') { out += '\''; ++i; continue; }
            ++i;
            return out;
        }
        out += s[i];
    }
    LayoutFault(line, "unterminated text");
}

// The first character picks the kind of value. The caller passes s trimmed, so whatever follows a
// complete value is junk and not trailing blanks.
LayoutValue ParseValue(const std::string& s, int line) {
    LayoutValue v;
    v.Line = line;
    if (s.empty()) LayoutFault(line, "missing value");
    if (s[0] == '\'') {
        std::size_t i = 0;
        v.kind = LayoutValue::Kind::Text;
        v.text = ReadText(s, i, line);
        if (i != s.size()) LayoutFault(line, "junk after text");
        return v;
    }
    if (s[0] == '(') {
        v.kind = LayoutValue::Kind::List;
        std::size_t i = 1;
        // Spaces between the texts are optional and () gives an empty list. Without a space,
        // ('a''b') is one text, a'b, since ReadText takes the doubled quote first.
        for (;;) {
            while (i < s.size() && s[i] == ' ') ++i;
            if (i >= s.size()) LayoutFault(line, "unterminated list");
            if (s[i] == ')') { ++i; break; }
            if (s[i] != '\'') LayoutFault(line, "a list holds texts only");
            v.items.push_back(ReadText(s, i, line));
        }
        if (i != s.size()) LayoutFault(line, "junk after list");
        return v;
    }
    if (s[0] == '$') {
        // One to eight digits after the '$' always fit in 32 bits, so n below cannot overflow.
        if (s.size() < 2 || s.size() > 9) LayoutFault(line, "bad hexadecimal number");
        std::uint32_t n = 0;
        for (std::size_t i = 1; i < s.size(); ++i) {
            const int c = std::tolower(static_cast<unsigned char>(s[i]));
            if (!std::isxdigit(c)) LayoutFault(line, "bad hexadecimal number");
            n = n * 16 + static_cast<std::uint32_t>(std::isdigit(c) ? c - '0' : c - 'a' + 10);
        }
        // Kept unsigned: $FFFFFFFF is stored as 4294967295, and Integer() later turns it into -1.
        v.number = n;
        return v;
    }
    if (s[0] == '-' || std::isdigit(static_cast<unsigned char>(s[0]))) {
        std::int32_t n = 0;
        if (!TryStrToInt(s, n)) LayoutFault(line, "bad number '" + s + "'");
        v.number = n;
        return v;
    }
    // True and False end up here too, as identifiers; only Boolean() gives them a meaning.
    if (!IsName(s, false)) LayoutFault(line, "bad value '" + s + "'");
    v.kind = LayoutValue::Kind::Identifier;
    v.text = s;
    return v;
}

}  // namespace

// Going through 32 unsigned bits lets a colour such as $FF000000 fill the int's top bit, while -12
// still comes back as -12.
int LayoutValue::Integer() const {
    if (kind != Kind::Number) LayoutFault(Line, "a number was expected");
    return static_cast<int>(static_cast<std::uint32_t>(number));
}

// Case matters, and a quoted 'True' is a text, so it faults.
bool LayoutValue::Boolean() const {
    if (kind == Kind::Identifier && text == "True") return true;
    if (kind == Kind::Identifier && text == "False") return false;
    LayoutFault(Line, "True or False was expected");
}

const std::string& LayoutValue::Text() const {
    if (kind != Kind::Text) LayoutFault(Line, "a text was expected");
    return text;
}

const std::string& LayoutValue::Identifier() const {
    if (kind != Kind::Identifier) LayoutFault(Line, "a name was expected");
    return text;
}

// The stack holds the objects still open, innermost last. Properties go to the top one, and an
// object joins its parent only at its own 'end', so siblings keep the order of the text.
LayoutObject ParseLayout(const std::string& text) {
    std::vector<LayoutObject> stack;
    LayoutObject root;
    bool haveRoot = false;
    int line = 0;
    std::size_t start = 0;
    // The <= lets an empty text, or the empty rest after a final newline, count as one more line;
    // start then passes the size and the loop ends.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string content = Trim(text.substr(start, end - start));
        start = end + 1;
        ++line;
        // Only a '#' that opens the line makes a comment; after a value it is read as part of that
        // value.
        if (content.empty() || content[0] == '#') continue;
        if (content.rfind("object ", 0) == 0) {
            const std::size_t colon = content.find(':');
            if (colon == std::string::npos) LayoutFault(line, "object needs 'Name: TClass'");
            LayoutObject object;
            object.Name = Trim(content.substr(7, colon - 7));
            object.ClassName = Trim(content.substr(colon + 1));
            object.Line = line;
            if (!IsName(object.Name, false) || !IsName(object.ClassName, false))
                LayoutFault(line, "bad object name or class");
            if (stack.empty() && haveRoot) LayoutFault(line, "a second top-level object");
            stack.push_back(std::move(object));
            continue;
        }
        if (content == "end") {
            if (stack.empty()) LayoutFault(line, "'end' without object");
            // Moved out before the pop, which destroys the stack's element.
            LayoutObject done = std::move(stack.back());
            stack.pop_back();
            if (stack.empty()) { root = std::move(done); haveRoot = true; }
            else stack.back().Children.push_back(std::move(done));
            continue;
        }
        // The first '=' splits the line, so a quoted text may hold others.
        const std::size_t eq = content.find('=');
        if (eq == std::string::npos) LayoutFault(line, "expected 'Name = value'");
        if (stack.empty()) LayoutFault(line, "property outside an object");
        const std::string name = Trim(content.substr(0, eq));
        if (!IsName(name, true)) LayoutFault(line, "bad property name '" + name + "'");
        // The words that open and close an object name no property: "object= 1" would read as a
        // property where "object = 1" reads as a broken object line.
        if (name == "object" || name == "end") LayoutFault(line, "'" + name + "' is not a property name");
        // A repeated name is kept as a second entry, in order, and replaces nothing.
        stack.back().Properties.emplace_back(name, ParseValue(Trim(content.substr(eq + 1)), line));
    }
    if (!stack.empty()) LayoutFault(line, "missing 'end'");
    if (!haveRoot) LayoutFault(line, "no object");
    return root;
}

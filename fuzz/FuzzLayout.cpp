// The form-layout reader over arbitrary text. A fault in the text must come out as an
// Exception; any other exception escaping, or a sanitizer's report, is a crash. A layout that
// reads is written back in the same format here and must read back to the same tree, and
// each value's accessors either answer or raise Exception.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <typeinfo>

#include "FuzzCheck.h"
#include "framework/Layout.h"
#include "framework/SysUtils.h"

namespace {

// A quote inside the text is doubled so that it doesn't end the literal: it's becomes 'it''s'.
std::string Quote(const std::string& text) {
    std::string out = "'";
    for (const char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

std::string WriteValue(const LayoutValue& value) {
    switch (value.kind) {
        case LayoutValue::Kind::Number: {
            // Decimal reads back within the signed 32-bit range; above it only hexadecimal does.
            if (value.number <= 2147483647) return std::to_string(value.number);
            // For example, 2147483648 is written as $80000000.
            char hex[16];
            std::snprintf(hex, sizeof hex, "$%llX", static_cast<unsigned long long>(value.number));
            return hex;
        }
        // Written bare, because quotes would make it read back as Text and SameValue compares the
        // kinds.
        case LayoutValue::Kind::Identifier: return value.text;
        case LayoutValue::Kind::Text: return Quote(value.text);
        case LayoutValue::Kind::List: {
            std::string out = "(";
            // The separator goes before every item but the first, so an empty list comes out as
            // ().
            for (std::size_t i = 0; i < value.items.size(); ++i) out += (i > 0 ? " " : "") + Quote(value.items[i]);
            return out + ")";
        }
    }
    // Reached only by a kind outside the four above.
    return {};
}

// Appends to out depth first: the object's properties, then its children two spaces further in,
// then its own end line. The order of both lists is kept, since SameTree compares them by
// position.
void WriteObject(const LayoutObject& object, std::size_t depth, std::string& out) {
    const std::string indent(depth * 2, ' ');
    out += indent + "object " + object.Name + ": " + object.ClassName + "\n";
    for (const auto& [name, value] : object.Properties) out += indent + "  " + name + " = " + WriteValue(value) + "\n";
    for (const LayoutObject& child : object.Children) WriteObject(child, depth + 1, out);
    out += indent + "end\n";
}

// Compares every field whatever the kind, so one that the kind doesn't use must match after
// rereading too.
bool SameValue(const LayoutValue& a, const LayoutValue& b) {
    return a.kind == b.kind && a.number == b.number && a.text == b.text && a.items == b.items;
}

// The counts are compared before the loops, which index b by a's sizes and would otherwise run
// past its end.
bool SameTree(const LayoutObject& a, const LayoutObject& b) {
    if (a.Name != b.Name || a.ClassName != b.ClassName || a.Properties.size() != b.Properties.size() ||
        a.Children.size() != b.Children.size())
        return false;
    for (std::size_t i = 0; i < a.Properties.size(); ++i)
        if (a.Properties[i].first != b.Properties[i].first || !SameValue(a.Properties[i].second, b.Properties[i].second))
            return false;
    for (std::size_t i = 0; i < a.Children.size(); ++i)
        if (!SameTree(a.Children[i], b.Children[i])) return false;
    return true;
}

// Each accessor answers for its own kind and raises Exception for the others.
void CheckAccessors(const LayoutValue& value) {
    using Kind = LayoutValue::Kind;
    bool raised = false;
    // Only whether the call raises matters here, not its result. Anything other than Exception
    // passes through this handler and ends the run as a crash.
    try { value.Integer(); } catch (const Exception&) { raised = true; }
    Require(raised == (value.kind != Kind::Number), "Integer answers for numbers only");
    raised = false;
    try { value.Text(); } catch (const Exception&) { raised = true; }
    Require(raised == (value.kind != Kind::Text), "Text answers for texts only");
    raised = false;
    try { value.Identifier(); } catch (const Exception&) { raised = true; }
    Require(raised == (value.kind != Kind::Identifier), "Identifier answers for names only");
    raised = false;
    try { value.Boolean(); } catch (const Exception&) { raised = true; }
    // The match is on kind and exact spelling: the identifier true must raise, and so must the
    // quoted text 'True'.
    Require(raised == !(value.kind == Kind::Identifier && (value.text == "True" || value.text == "False")),
            "Boolean answers for True and False only");
}

// Walks the whole tree, so a fault in a deeply nested object is caught before anything is written
// back.
void CheckObject(const LayoutObject& object) {
    Require(!object.Name.empty() && !object.ClassName.empty(), "an object has a name and a class");
    for (const auto& property : object.Properties) CheckAccessors(property.second);
    for (const LayoutObject& child : object.Children) CheckObject(child);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    LayoutObject root;
    try {
        root = ParseLayout(text);
    } catch (const Exception& e) {
        Require(e.Message.find("line ") != std::string::npos, "a refused layout names the line");
        return 0;
    } catch (const std::exception& e) {
        // Handlers are tried in order, so only a std::exception that isn't an Exception arrives
        // here. The typeid of the reference names the type actually thrown.
        std::fprintf(stderr, "\nParseLayout let a %s escape: %s\n", typeid(e).name(), e.what());
        std::abort();
    }
    CheckObject(root);
    std::string written;
    WriteObject(root, 0, written);
    try {
        // A mismatch aborts inside Require instead of throwing, so the handler below sees only a
        // refusal by ParseLayout.
        Require(SameTree(ParseLayout(written), root), "a layout written back reads back the same");
    } catch (const Exception& e) {
        // Prints the rewritten text because it differs from the fuzz input that libFuzzer keeps,
        // and it is the text that was refused.
        std::fprintf(stderr, "\nthe written-back layout was refused: %s\n%s", e.Message.c_str(), written.c_str());
        std::abort();
    }
    return 0;
}

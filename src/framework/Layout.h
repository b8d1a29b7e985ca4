// Form layouts are data: a small text format of our own, loaded once when a form is created.
//
//   object SaverForm: TSaverForm        a component: name and class
//     Caption = 'SaverForm'             'text' (UTF-8), 123, -12, $7F7777FF, identifiers
//     Items = ('first' 'second')        a list of texts
//     Font.Height = -12                 dotted names set nested properties
//     OnCreate = FormCreate             events name a handler the form publishes
//     object Image1: TImage ... end     owned components, in creation order
//   end
// Lines starting with '#' are comments.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Raises the Exception of a fault in a layout, naming its line.
[[noreturn]] void LayoutFault(int line, const std::string& what);

struct LayoutValue {
    enum class Kind { Number, Identifier, Text, List };
    Kind kind = Kind::Number;
    std::int64_t number = 0;
    std::string text;                // the identifier or the text
    std::vector<std::string> items;  // a list
    int Line = 0;                    // where the value stands

    // Each raises a fault on the value's line for a value of another kind.
    int Integer() const;             // a number
    bool Boolean() const;            // True or False
    const std::string& Text() const;        // a text
    const std::string& Identifier() const;  // an identifier
};

struct LayoutObject {
    std::string Name;
    std::string ClassName;
    int Line = 0;
    std::vector<std::pair<std::string, LayoutValue>> Properties;
    std::vector<LayoutObject> Children;
};

// Parses one layout; raises Exception naming the line of the first fault.
LayoutObject ParseLayout(const std::string& text);

// Building a form from its layout: the class factory, the properties and events of every
// class a layout may name, colours and fonts. The only file that knows every control class.
#pragma once

#include <string>

class TForm;

// Reads the form's layout resource, <LayoutName>.layout: the form's own properties and
// events, then each component it owns, made in layout order, named, stored in the field the
// form published for it and set up. A fault names its line.
void LoadLayout(TForm& form);
// The same from layout text; `what` names the text in a fault.
void ReadLayout(TForm& form, const std::string& text, const std::string& what);

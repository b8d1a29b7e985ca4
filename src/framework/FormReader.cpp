// The layout reader: a table of the classes a layout may name, and per class the properties
// and events it takes. An unknown name is a fault, so a typo in a layout is never silent.
#include "FormReader.h"

#include <cstdint>
#include <variant>

#include "Forms.h"
#include "ImgList.h"
#include "Layout.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "platform/Platform.h"

namespace {

// ---- values ---------------------------------------------------------------------------------

TColor ColorValue(const LayoutValue& value) {
    // A number is taken as the colour itself, with no range check; a word must be one of the four
    // names below.
    if (value.kind == LayoutValue::Kind::Number) return static_cast<TColor>(value.Integer());
    const std::string& name = value.Identifier();
    if (name == "clBlack") return clBlack;
    if (name == "clWhite") return clWhite;
    if (name == "clWindowText") return clWindowText;
    if (name == "clBtnFace") return clBtnFace;
    LayoutFault(value.Line, "unknown colour " + name);
}

// Works like ColorValue: a number passes through unchecked, a word must be one of the two known
// names.
int CharsetValue(const LayoutValue& value) {
    if (value.kind == LayoutValue::Kind::Number) return value.Integer();
    if (value.Identifier() == "SHIFTJIS_CHARSET") return SHIFTJIS_CHARSET;
    if (value.Identifier() == "DEFAULT_CHARSET") return DEFAULT_CHARSET;
    LayoutFault(value.Line, "unknown character set " + value.Identifier());
}

// True means the name was a font property and has been dealt with; false hands it back to the
// caller's own chain. A misspelt name such as Font.Hieght also gives false, and so ends in
// NoProperty. A bad value is reported as a fault, not as false.
bool SetFontProperty(TFont& font, const std::string& name, const LayoutValue& value) {
    if (name == "Font.Name") font.Name = value.Text();
    else if (name == "Font.Height") font.Height = value.Integer();
    else if (name == "Font.Charset") font.Charset = CharsetValue(value);
    else if (name == "Font.Color") font.Color = ColorValue(value);
    else if (name == "Font.Style") value.Identifier();  // only the plain style is used
    else return false;
    return true;
}

// Ends the property chains. It is declared noreturn and closes with LayoutFault, so LayoutFault
// must not return either; the value functions above rely on that to finish without a return
// statement.
[[noreturn]] void NoProperty(const TComponent& component, const std::string& name, const LayoutValue& value) {
    LayoutFault(value.Line, component.Name + " has no property " + name);
}

// ---- properties, per class ------------------------------------------------------------------

void SetProperty(TControl& control, const std::string& name, const LayoutValue& value) {
    // These are plain fields, written without a redraw. Left and Top count from the corner of the
    // form's client area: Left 10 with Width 50 makes Contains accept x from 10 to 59.
    if (name == "Left") control.Left = value.Integer();
    else if (name == "Top") control.Top = value.Integer();
    else if (name == "Width") control.Width = value.Integer();
    else if (name == "Height") control.Height = value.Integer();
    else if (name == "Visible") control.Visible = value.Boolean();
    else if (name == "Enabled") control.Enabled = value.Boolean();
    else if (name == "Hint") control.Hint = value.Text();
    else if (name == "ShowHint") control.ShowHint = value.Boolean();
    else if (name == "ParentShowHint") value.Boolean();  // hints are per control here
    else if (name == "Cursor") {
        if (value.Identifier() == "crHandPoint") control.Cursor = crHandPoint;
        else if (value.Identifier() == "crDefault") control.Cursor = crDefault;
        else LayoutFault(value.Line, "unknown cursor " + value.Identifier());
    } else NoProperty(control, name, value);
}

// The class's own names come first, the rest go to the TControl overload. The cast there is what
// selects that overload: without it the call would resolve to this function again and recurse
// without end. The label, button and radio group overloads work the same way.
void SetProperty(TImage& image, const std::string& name, const LayoutValue& value) {
    if (name == "Picture") {
        // A picture that does not load is the layout's fault too: say where it is named.
        const std::string& picture = value.Text();
        // The exception from loading knows nothing of the layout, so its message is raised again
        // with the line that names the picture. Text() is read before the try, so a fault of its
        // own is not wrapped a second time.
        try {
            image.Picture()->Bitmap()->LoadFromResourceName(picture);
        } catch (const Exception& e) {
            LayoutFault(value.Line, e.Message);
        }
    } else SetProperty(static_cast<TControl&>(image), name, value);
}

void SetProperty(TLabel& label, const std::string& name, const LayoutValue& value) {
    if (SetFontProperty(label.Font, name, value)) return;
    if (name == "Caption") label.Caption = value.Text();
    else SetProperty(static_cast<TControl&>(label), name, value);
}

void SetProperty(TSpeedButton& button, const std::string& name, const LayoutValue& value) {
    if (SetFontProperty(button.Font, name, value)) return;
    if (name == "Caption") button.Caption = value.Text();
    else SetProperty(static_cast<TControl&>(button), name, value);
}

void SetProperty(TRadioGroup& group, const std::string& name, const LayoutValue& value) {
    // The font is tried first, because the TControl overload at the end of the chain would reject
    // Font names.
    if (SetFontProperty(group.Font, name, value)) return;
    if (name == "Caption") group.Caption = value.Text();
    else if (name == "Items") group.Items = value.items;
    else if (name == "ItemIndex") group.SetItemIndex(value.Integer());
    else if (name == "TabOrder") group.TabOrder = value.Integer();
    else if (name == "Columns") {
        // The value 1 is accepted and stored nowhere; Columns = 2 stops the reading with its line.
        if (value.Integer() != 1) LayoutFault(value.Line, "radio groups have one column");
    } else SetProperty(static_cast<TControl&>(group), name, value);
}

// The chain ends in NoProperty, not in the TControl overload, so a Left or Top on an image list is
// a fault.
void SetProperty(TImageList& list, const std::string& name, const LayoutValue& value) {
    if (name == "Width") list.SetWidth(value.Integer());
    else if (name == "Height") list.SetHeight(value.Integer());
    else if (name == "Masked") list.Masked = value.Boolean();
    else NoProperty(list, name, value);
}

// The client setters add the frame of the BorderStyle in force at that moment, so the border has
// to be set before them. With a frame of 3 on each side, ClientWidth 300 stores a width of 306; a
// border changed afterwards keeps the 306 and alters the client width instead.
void SetProperty(TForm& form, const std::string& name, const LayoutValue& value) {
    if (SetFontProperty(form.Font, name, value)) return;
    if (name == "BorderStyle") {
        // The style is merely stored here. CreateParams turns it into window styles when Handle()
        // first makes the window, so a window that already exists keeps the styles it has.
        const std::string& style = value.Identifier();
        if (style == "bsNone") form.BorderStyle = bsNone;
        else if (style == "bsDialog") form.BorderStyle = bsDialog;
        else if (style == "bsSingle") form.BorderStyle = bsSingle;
        else if (style == "bsSizeable") form.BorderStyle = bsSizeable;
        else LayoutFault(value.Line, "unknown border style " + style);
    } else if (name == "Color") form.Color = ColorValue(value);
    else if (name == "Caption") form.SetCaption(value.Text());
    else if (name == "Left") form.SetLeft(value.Integer());
    else if (name == "Top") form.SetTop(value.Integer());
    else if (name == "Width") form.SetWidth(value.Integer());
    else if (name == "Height") form.SetHeight(value.Integer());
    else if (name == "ClientWidth") form.SetClientWidth(value.Integer());
    else if (name == "ClientHeight") form.SetClientHeight(value.Integer());
    else if (name == "Position") {
        // With poScreenCenter, Show() replaces Left and Top while the form is hidden: a form 800
        // wide on a screen 1920 wide gets Left 560, whatever the layout said.
        const std::string& position = value.Identifier();
        if (position == "poScreenCenter") form.Position = poScreenCenter;
        else if (position == "poDesigned") form.Position = poDesigned;
        else LayoutFault(value.Line, "unknown position " + position);
    } else if (name == "Visible") {
        // False matches the state a form starts in, so there is nothing to set.
        if (value.Boolean()) LayoutFault(value.Line, "forms are shown by the application");
    }
    // Forms are never rescaled, so their design density has no effect.
    else if (name == "Scaled" || name == "PixelsPerInch" || name == "TextHeight") (void)value;
    else NoProperty(form, name, value);
}

// ---- events, per class ----------------------------------------------------------------------

template <class Event>
void Assign(Event& event, const std::string& name, const TEventHandler& handler, const LayoutValue& value) {
    // Checked first because std::get would throw std::bad_variant_access, which carries no layout
    // line. Naming a key handler for OnClick ends here.
    if (!std::holds_alternative<Event>(handler))
        LayoutFault(value.Line, "handler of the wrong kind for " + name);
    // The handler is copied, so the form's published entry stays intact and one handler can serve
    // several events.
    event = std::get<Event>(handler);
}

[[noreturn]] void NoEvent(const TComponent& component, const std::string& name, const LayoutValue& value) {
    LayoutFault(value.Line, component.Name + " has no event " + name);
}

// Images, labels, speed buttons and radio groups have no overload of their own; their Wire calls
// land here by conversion to TControl.
void SetEvent(TControl& control, const std::string& name, const TEventHandler& handler, const LayoutValue& value) {
    if (name == "OnClick") Assign(control.OnClick, name, handler, value);
    else if (name == "OnMouseMove") Assign(control.OnMouseMove, name, handler, value);
    else NoEvent(control, name, value);
}

// Image lists take no events, so the handler goes unread; the overload exists so that Wire can be
// instantiated for them like the other classes.
void SetEvent(TImageList& list, const std::string& name, const TEventHandler&, const LayoutValue& value) {
    NoEvent(list, name, value);
}

// Wiring runs nothing: OnCreate, for one, waits until DoCreate is called.
void SetEvent(TForm& form, const std::string& name, const TEventHandler& handler, const LayoutValue& value) {
    if (name == "OnCreate") Assign(form.OnCreate, name, handler, value);
    else if (name == "OnClick") Assign(form.OnClick, name, handler, value);
    else if (name == "OnKeyDown") Assign(form.OnKeyDown, name, handler, value);
    else if (name == "OnMouseMove") Assign(form.OnMouseMove, name, handler, value);
    else if (name == "OnClose") Assign(form.OnClose, name, handler, value);
    else if (name == "OnDestroy") Assign(form.OnDestroy, name, handler, value);
    else if (name == "OnResize") Assign(form.OnResize, name, handler, value);
    else NoEvent(form, name, value);
}

// ---- the class factory ----------------------------------------------------------------------

struct ClassEntry {
    const char* name;
    // Null in the form's entry, so Build may call it just for entries that come from EntryOf.
    TComponent* (*make)(TComponent* owner);
    // Both setters take the base class, so that one table type fits all the classes; Set and Wire
    // restore the real one.
    void (*setProperty)(TComponent& component, const std::string& name, const LayoutValue& value);
    void (*setEvent)(TComponent& component, const std::string& name, const TEventHandler& handler,
                     const LayoutValue& value);
};

template <class T> TComponent* Make(TComponent* owner) { return new T(owner); }

// The cast is unchecked: the component must be of the entry's own class. Build keeps to this by
// passing each component along with the entry that made it. T also picks the SetProperty overload
// at compile time.
template <class T> void Set(TComponent& component, const std::string& name, const LayoutValue& value) {
    SetProperty(static_cast<T&>(component), name, value);
}

template <class T>
void Wire(TComponent& component, const std::string& name, const TEventHandler& handler, const LayoutValue& value) {
    SetEvent(static_cast<T&>(component), name, handler, value);
}

// A new class needs a row here, and a SetProperty overload if it has properties beyond those of
// TControl.
const ClassEntry Components[] = {
    {"TImage", Make<TImage>, Set<TImage>, Wire<TImage>},
    {"TImageList", Make<TImageList>, Set<TImageList>, Wire<TImageList>},
    {"TLabel", Make<TLabel>, Set<TLabel>, Wire<TLabel>},
    {"TSpeedButton", Make<TSpeedButton>, Set<TSpeedButton>, Wire<TSpeedButton>},
    {"TRadioGroup", Make<TRadioGroup>, Set<TRadioGroup>, Wire<TRadioGroup>},
};

// The form itself is made by the application, never by the reader.
const ClassEntry FormEntry = {"TForm", nullptr, Set<TForm>, Wire<TForm>};

// The reference points into the static table, so it stays valid. TForm is not in that table, so a
// form nested in a layout is an unknown class.
const ClassEntry& EntryOf(const LayoutObject& object) {
    for (const ClassEntry& entry : Components)
        if (object.ClassName == entry.name) return entry;
    LayoutFault(object.Line, "unknown class " + object.ClassName);
}

// Sets the object's properties and events on `target`, then makes its components. Every
// component belongs to the form, however deep it stands in the layout.
void Build(TForm& form, const LayoutObject& object, TComponent& target, const ClassEntry& entry) {
    for (const auto& [name, value] : object.Properties) {
        // A name counts as an event only if it starts with On and its value is an identifier. With
        // a number or a text it goes to the property chain instead.
        if (name.rfind("On", 0) == 0 && value.kind == LayoutValue::Kind::Identifier) {
            // The lookup is by the name given to Publish, so a derived form must have published
            // its handlers before its layout is read.
            const TEventHandler* handler = form.PublishedHandler(value.Identifier());
            if (handler == nullptr) LayoutFault(value.Line, "no handler " + value.Identifier());
            entry.setEvent(target, name, *handler, value);
        } else {
            entry.setProperty(target, name, value);
        }
    }
    for (const LayoutObject& child : object.Children) {
        // Looked up before anything is made, so an unknown class faults without leaving a new
        // component behind.
        const ClassEntry& childEntry = EntryOf(child);
        // The owner is the form even for a nested child, so a control inside another object still
        // lies in the form and is placed by the form's coordinates.
        TComponent* made = childEntry.make(&form);
        // Set before the properties, because NoProperty and NoEvent name the component in their
        // messages.
        made->Name = child.Name;
        // A name with no published field counts as success, so components the form has no use for
        // need no field. It is false when the field exists but the component is not of its class.
        if (!form.SetPublishedField(child.Name, made))
            LayoutFault(child.Line, "the field " + child.Name + " is not a " + child.ClassName);
        Build(form, child, *made, childEntry);
    }
}

}  // namespace

void ReadLayout(TForm& form, const std::string& text, const std::string& what) {
    const LayoutObject root = ParseLayout(text);
    // Compared before Build, so a layout written for another form changes nothing in this one.
    if (root.Name != form.LayoutName()) LayoutFault(root.Line, what + " describes " + root.Name);
    form.Name = root.Name;
    Build(form, root, form, FormEntry);
}

void LoadLayout(TForm& form) {
    const std::string resource = form.LayoutName() + ".layout";
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    // This fault carries no line, as there is no layout text yet.
    if (!Platform::GetResource(resource.c_str(), data, size))
        throw Exception("Resource " + resource + " not found");
    // The length is passed along with the pointer, so the resource needs no terminating zero.
    ReadLayout(form, std::string(reinterpret_cast<const char*>(data), size), resource);
}

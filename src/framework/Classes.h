// Components and the events they are wired to: the base of the class library. A component
// owns the components made for it and frees them with itself; nothing here knows of
// windows, layouts or the application.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "platform/Platform.h"

using TMessage = Platform::Message;
using HWND = Platform::Handle;

class TObject {
public:
    virtual ~TObject() = default;
};

enum TShiftFlag : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32 };
using TShiftState = unsigned;
enum TCloseAction { caNone, caHide, caFree, caMinimize };

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TKeyEvent = std::function<void(TObject* Sender, std::uint16_t& Key, TShiftState Shift)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TIdleEvent = std::function<void(TObject* Sender, bool& Done)>;
// Any handler a form can publish for its layout to wire.
using TEventHandler = std::variant<TNotifyEvent, TKeyEvent, TMouseMoveEvent, TCloseEvent>;

class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    std::string Name;
    TComponent* Owner() const { return owner_; }

private:
    TComponent* owner_;
    std::vector<TComponent*> components_;
};

// Xlibint.h, whose request macros call Xlib's request plumbing by name, with those names going
// to the table's entries too. For the files that send requests of their own (the blank cursor,
// the monitors' question), instead of Xlibint.h; it defines min and max, so it comes last.
#pragma once

#include "X11LibraryCalls.h"

#include <X11/Xlibint.h>

#include <type_traits>

static_assert(std::is_same_v<decltype(&::_XGetRequest), decltype(X11Backend::Xlib._XGetRequest)> &&
                  std::is_same_v<decltype(&::_XReply), decltype(X11Backend::Xlib._XReply)> &&
                  std::is_same_v<decltype(&::_XRead), decltype(X11Backend::Xlib._XRead)>,
              "Xlibint.h types Xlib's request plumbing otherwise than X11Libraries.h");

#define _XGetRequest (::X11Backend::Xlib._XGetRequest)
#define _XReply (::X11Backend::Xlib._XReply)
#define _XRead (::X11Backend::Xlib._XRead)

// The process's command line, for SysUtils.cpp in the fuzz targets: they pass their lines to
// ParamStrOf themselves, so ParamStr and ParamCount see an empty one.
#include "platform/Platform.h"

std::string Platform::CommandLine() { return {}; }

// The process's command line, for SysUtils.cpp in the fuzz targets: they pass their lines to
// ParamStrOf themselves, so ParamStr sees an empty one.
#include "platform/Platform.h"

bool Platform::CommandLine(std::string& line, std::vector<std::string>& arguments) {
    line.clear();
    arguments.clear();
    return false;
}

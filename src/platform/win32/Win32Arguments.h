// The command line split into arguments by the Windows entry point, which must know the mode
// and the preview's host before the framework runs. Plain C++ (no Windows header), so that
// the fuzz target commandline can hold it to the framework's ParamStrOf on any line.
#pragma once

#include <string>
#include <vector>

namespace Win32 {

// Every argument of a command line, the program's own path first, split as the framework's
// ParamStr splits it: blanks and control characters separate arguments, and a double-quoted
// stretch keeps its blanks and loses its quotes. The line ends at its first NUL.
std::vector<std::wstring> SplitArguments(const wchar_t* line);

}  // namespace Win32

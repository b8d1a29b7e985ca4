// The program the shell starts for a web address in the test prefix, in place of a browser:
// it appends each argument it was given, one a line (UTF-8), to a file of the script's. So
// the script sees exactly what the shell made of the saver's request.
#include "WineHelper.h"

namespace WineHelper {

int RecordArguments(const wchar_t* file, int count, wchar_t** arguments) {
    const HANDLE record = CreateFileW(file, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (record == INVALID_HANDLE_VALUE) return 1;
    for (int i = 0; i < count; ++i) {
        std::string line(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, arguments[i], -1, nullptr, 0,
                                                                      nullptr, nullptr)),
                         '\0');
        WideCharToMultiByte(CP_UTF8, 0, arguments[i], -1, line.data(), static_cast<int>(line.size()), nullptr,
                            nullptr);
        line.back() = '\n';  // in place of the terminating NUL
        DWORD written = 0;
        WriteFile(record, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    }
    CloseHandle(record);
    return 0;
}

}  // namespace WineHelper

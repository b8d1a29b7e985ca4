// TRegIniFile: the accessor for the one persisted setting, with the registry-as-ini rules
// (accepted types, integer conversion, defaults, error texts) written once over the raw
// store each backend provides. Only what the program calls exists: integers, below the
// current user's root.
#pragma once

#include <cstdint>
#include <string>

#include "SysUtils.h"

class ERegistryException : public Exception {
public:
    using Exception::Exception;
};

class TRegIniFile {
public:
    // Creates the key below the current user's root if it is missing, so every start that
    // makes an accessor leaves the key behind; a failure here is not reported.
    explicit TRegIniFile(const std::string& fileName);
    ~TRegIniFile();
    TRegIniFile(const TRegIniFile&) = delete;
    TRegIniFile& operator=(const TRegIniFile&) = delete;

    // The value as decimal text; defaultValue when the section or value is missing, the
    // section may not be written, the data is empty or the text is not an integer.
    std::int32_t ReadInteger(const std::string& section, const std::string& ident,
                             std::int32_t defaultValue);
    // Stores IntToStr(value) as REG_SZ, replacing a value of any type; raises
    // ERegistryException when the section or the value cannot be written.
    void WriteInteger(const std::string& section, const std::string& ident, std::int32_t value);
    // Holds IntToStr(value) as REG_SZ for this run alone, where the system's store can (a
    // Linux host's choice for one run); the stored value stays and nothing is written, the
    // key included, so no accessor is made for it. False where the store cannot.
    static bool FixInteger(const std::string& fileName, const std::string& section, const std::string& ident,
                           std::int32_t value);

private:
    std::string SectionKey(const std::string& section) const;

    std::string FileName;
};

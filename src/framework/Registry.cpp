// TRegIniFile over Platform::Store*: the read and write rules of the one setting, the same
// on every backend. The raw store keeps typed bytes; everything else is decided here.
#include "Registry.h"

#include "platform/Messages.h"
#include "platform/Platform.h"

namespace {

// The texts the user sees in the exception box; %s is the value or section name.
const char* const WrongTypeText = "'%s' のﾃﾞｰﾀ型が不正です";
const char* const FetchFailedText = "'%s' の取得に失敗しました";
const char* const CreateFailedText = "ｷｰ %s の作成に失敗しました";
const char* const SetFailedText = "'%s' の設定に失敗しました";

[[noreturn]] void Raise(const char* pattern, const std::string& name) {
    throw ERegistryException(FormatMessage(pattern, name));
}

}  // namespace

TRegIniFile::TRegIniFile(const std::string& fileName) : FileName(fileName) {
    // A key that cannot be made shows up later: reads give their default and a write raises.
    Platform::StoreCreateKey(FileName);
}

// The raw store works by path and holds no handle between calls, so there is nothing to close.
TRegIniFile::~TRegIniFile() = default;

std::string TRegIniFile::SectionKey(const std::string& section) const {
    return FileName + "\\" + section;
}

std::int32_t TRegIniFile::ReadInteger(const std::string& section, const std::string& ident,
                                      std::int32_t defaultValue) {
    const std::string key = SectionKey(section);
    // A section that may only be read counts as missing, as it does in the registry when it
    // is opened for full access.
    if (Platform::StoreOpenKey(key) != Platform::StoreResult::Ok) return defaultValue;

    Platform::StoredValue value;
    switch (Platform::StoreQueryValue(key, ident, value)) {
    case Platform::StoreResult::Ok: break;
    case Platform::StoreResult::Missing: return defaultValue;
    case Platform::StoreResult::Failed: Raise(FetchFailedText, ident);
    }

    // Empty data reads as empty text whatever its type; only non-empty data is type-checked.
    std::string text;
    if (!value.Data.empty()) {
        if (value.Type != REG_SZ && value.Type != REG_EXPAND_SZ) Raise(WrongTypeText, ident);
        text = value.Data.substr(0, value.Data.find('\0'));
    }
    return StrToIntDef(text, defaultValue);
}

bool TRegIniFile::FixInteger(const std::string& fileName, const std::string& section, const std::string& ident,
                             std::int32_t value) {
    Platform::StoredValue stored;
    stored.Type = REG_SZ;
    stored.Data = IntToStr(value);
    stored.Data.push_back('\0');
    return Platform::StoreFixValue(fileName + "\\" + section, ident, stored) == Platform::StoreResult::Ok;
}

void TRegIniFile::WriteInteger(const std::string& section, const std::string& ident,
                               std::int32_t value) {
    const std::string key = SectionKey(section);
    if (Platform::StoreCreateKey(key) != Platform::StoreResult::Ok)
        Raise(CreateFailedText, section);
    // A section that exists but may not be written would otherwise swallow the save while
    // the dialog closes as if it had worked; the user is told instead.
    if (Platform::StoreOpenKey(key) != Platform::StoreResult::Ok) Raise(SetFailedText, ident);

    Platform::StoredValue stored;
    stored.Type = REG_SZ;
    stored.Data = IntToStr(value);
    stored.Data.push_back('\0');  // the registry's string data carries its terminator
    if (Platform::StoreSetValue(key, ident, stored) != Platform::StoreResult::Ok)
        Raise(SetFailedText, ident);
}

// The Linux settings file's text: whatever is read must write back, and what is written must
// read back to the same keys and values (parse -> write -> parse), within the file's limits.
// Text that the reader refuses leaves the tree empty.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "platform/posix/settings/SettingsFormat.h"

namespace {

bool SameValues(const Posix::SettingsTree& a, const Posix::SettingsTree& b) {
    if (a.Keys().size() != b.Keys().size()) return false;
    for (std::size_t k = 0; k < a.Keys().size(); ++k) {
        const Posix::Key& x = a.Keys()[k];
        const Posix::Key& y = b.Keys()[k];
        if (x.Path != y.Path || x.Values.size() != y.Values.size()) return false;
        for (std::size_t v = 0; v < x.Values.size(); ++v) {
            const Platform::StoredValue* found = b.FindValue(y.Path, x.Values[v].Name);
            if (found == nullptr || found->Type != x.Values[v].Value.Type || found->Data != x.Values[v].Value.Data)
                return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Posix::SettingsTree first;
    if (!Posix::ParseSettings(text, first)) {
        Require(first.Keys().empty(), "a refused text leaves the tree empty");
        return 0;
    }
    std::string written, problem;
    Require(Posix::WriteSettings(first, written, problem), "a tree that was read can be written back");
    Require(written.size() <= Posix::MaxSettingsFile, "what is written stays within the file's limit");
    Posix::SettingsTree second;
    Require(Posix::ParseSettings(written, second), "what is written reads back");
    Require(SameValues(first, second), "what is written reads back to the same keys and values");
    std::string again;
    Require(Posix::WriteSettings(second, again, problem) && again == written, "writing is stable");
    return 0;
}

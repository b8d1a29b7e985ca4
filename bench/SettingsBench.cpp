// Reading and writing the Linux settings file: the text alone at growing sizes (with the fit
// of the time to the size), and the program's own calls on a file at the size limit, 64 KiB
// holding about ten thousand keys. Both must grow linearly with the file.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Messages.h"
#include "platform/posix/settings/SettingsFormat.h"

namespace {

// Short distinct key names, as many as fit: "[a]", "[b]", ... "[zzz]".
std::string KeyName(long n) {
    static const char Digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string name;
    do {
        name += Digits[n % 36];
        n /= 36;
    } while (n > 0);
    return name;
}

std::string ManyKeys(long count) {
    std::string text;
    for (long i = 0; i < count; ++i) text += "[" + KeyName(i) + "]\n";
    return text;
}

std::string ManyValues(long count) {
    std::string text = "[k]\n";
    for (long i = 0; i < count; ++i) text += KeyName(i) + "=dword:1\n";
    return text;
}

void Parse(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        Posix::SettingsTree tree;
        if (!Posix::ParseSettings(text, tree)) state.SkipWithError("the text was refused");
        benchmark::DoNotOptimize(tree);
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void ParseKeys(benchmark::State& state) { Parse(state, ManyKeys(state.range(0))); }
void ParseValues(benchmark::State& state) { Parse(state, ManyValues(state.range(0))); }

void WriteKeys(benchmark::State& state) {
    Posix::SettingsTree tree;
    Posix::ParseSettings(ManyKeys(state.range(0)), tree);
    std::string text, problem;
    for (auto _ : state) {
        if (!Posix::WriteSettings(tree, text, problem)) state.SkipWithError(problem.c_str());
        benchmark::DoNotOptimize(text);
    }
    state.SetComplexityN(state.range(0));
}

// 10,000 keys in ~59 KiB: the largest file the store accepts, in key count.
constexpr long Largest = 10000;

BENCHMARK(ParseKeys)->RangeMultiplier(2)->Range(625, Largest)->Arg(Largest)->Complexity();
BENCHMARK(ParseValues)->RangeMultiplier(2)->Range(625, 5000)->Complexity();
BENCHMARK(WriteKeys)->RangeMultiplier(2)->Range(625, Largest)->Arg(Largest)->Complexity();

// The program's calls on the file at the limit: opening the dialog (create the key, open the
// section, read the value) and saving (create both keys, open the section, set the value).
class StoreOnDisk : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override {
        folder_ = std::filesystem::temp_directory_path() / "prism-settings-bench";
        std::filesystem::create_directories(folder_ / "prism-chorus");
        setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
        std::ofstream(folder_ / "prism-chorus" / "settings.ini")
            << ManyKeys(Largest - 1) << "[Software\\Brightloom\\PrismChorus]\nColor=sz:1\n";
    }
    void TearDown(const benchmark::State&) override { std::filesystem::remove_all(folder_); }

protected:
    std::filesystem::path folder_;
};

const std::string Key = "Software\\Brightloom";
const std::string Section = "Software\\Brightloom\\PrismChorus";

BENCHMARK_F(StoreOnDisk, Open)(benchmark::State& state) {
    for (auto _ : state) {
        Platform::StoredValue value;
        Platform::StoreCreateKey(Key);
        Platform::StoreOpenKey(Section);
        if (Platform::StoreQueryValue(Section, "Color", value) != Platform::StoreResult::Ok)
            state.SkipWithError("the value was not found");
    }
}

BENCHMARK_F(StoreOnDisk, Save)(benchmark::State& state) {
    const Platform::StoredValue one{REG_SZ, std::string("1\0", 2)};
    for (auto _ : state) {
        Platform::StoreCreateKey(Key);
        Platform::StoreCreateKey(Section);
        Platform::StoreOpenKey(Section);
        if (Platform::StoreSetValue(Section, "Color", one) != Platform::StoreResult::Ok)
            state.SkipWithError("the save failed");
    }
}

}  // namespace

BENCHMARK_MAIN();

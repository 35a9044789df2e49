// A 1 MB deflated archive member read whole: by our reader (readWholeFile), and by minizip's own read
// loop (locate, open, read into a buffer of the member's size, close) on the same archive in the same
// process. The archive is made here, or taken from QUILLET_BENCH_ZIP (member QUILLET_BENCH_MEMBER) so
// that a comparison script can hand the same file to a whole-program peer too.
#include "platform/files.h"
#include "resources/ResourceFiles.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <unzip.h>
#include <vector>
#include <zip.h>

namespace {

namespace fs = std::filesystem;
using namespace quillet;

// Text that deflates about as well as the game's templates and models do.
std::string sampleBytes(size_t size) {
    std::mt19937 random(7);
    std::string bytes;
    while (bytes.size() < size) {
        bytes += "btnItem" + std::to_string(random() % 1000) +
                 "=GUIType:button, x:" + std::to_string(random() % 240) +
                 ", y:" + std::to_string(random() % 320) + ", texture:icons\\item" +
                 std::to_string(random() % 50) + ".gif\r\n";
    }
    bytes.resize(size);
    return bytes;
}

bool writeSample(const fs::path &path, const std::string &member, const std::string &bytes) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    zip_fileinfo info{};
    bool ok = zipOpenNewFileInZip(zip, member.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                  Z_DEFAULT_COMPRESSION) == ZIP_OK &&
              zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())) == ZIP_OK &&
              zipCloseFileInZip(zip) == ZIP_OK;
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// The archive both readers open, and the scratch folder that lives as long as the program.
struct SampleArchive {
    fs::path zip;
    std::string member = "member.bin";
    fs::path scratch = fs::temp_directory_path() / ("quillet-bench-" + std::to_string(getpid()));
    bool ok = false;

    SampleArchive() {
        fs::create_directories(scratch);
        if (const char *given = std::getenv("QUILLET_BENCH_ZIP")) {
            zip = fs::absolute(given);
            if (const char *name = std::getenv("QUILLET_BENCH_MEMBER"))
                member = name;
            ok = true;
        } else {
            zip = scratch / "sample.zip";
            ok = writeSample(zip, member, sampleBytes(1 << 20));
        }
    }
    ~SampleArchive() {
        std::error_code ignored;
        fs::remove_all(scratch, ignored);
    }
};

const SampleArchive &sampleArchive() {
    static const SampleArchive archive;
    return archive;
}

void readWholeFileDeflated(benchmark::State &state) {
    const SampleArchive &sample = sampleArchive();
    if (!sample.ok) {
        state.SkipWithError("cannot write the sample archive");
        return;
    }
    ResourceFiles files;
    files.setTemporaryFolder(platform::devicePath(sample.scratch.string()));
    const std::u16string folder = platform::devicePath(sample.zip.parent_path().string());
    if (!files.addArchive(platform::devicePath(sample.zip.filename().string()), folder)) {
        state.SkipWithError("cannot open the archive");
        return;
    }
    const std::u16string path = folder + u"\\" + platform::fromUtf8(sample.member);
    size_t bytes = 0;
    for (auto _ : state) {
        auto block = files.readWholeFile(path);
        if (!block) {
            state.SkipWithError("cannot read the member");
            break;
        }
        bytes += block->size();
        benchmark::DoNotOptimize(block->data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    files.closeArchives();
}

// The peer: minizip opening the archive once, as our reader does, then per read locating the member,
// inflating it whole into a fresh buffer of its size and closing it again.
void readMemberMinizip(benchmark::State &state) {
    const SampleArchive &sample = sampleArchive();
    unzFile zip = sample.ok ? unzOpen64(sample.zip.c_str()) : nullptr;
    if (!zip) {
        state.SkipWithError("cannot open the archive");
        return;
    }
    size_t bytes = 0;
    for (auto _ : state) {
        unz_file_info64 info{};
        if (unzLocateFile(zip, sample.member.c_str(), 0) != UNZ_OK ||
            unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
            unzOpenCurrentFile(zip) != UNZ_OK) {
            state.SkipWithError("cannot read the member");
            break;
        }
        std::vector<char> block(static_cast<size_t>(info.uncompressed_size));
        const int got = unzReadCurrentFile(zip, block.data(), static_cast<unsigned>(block.size()));
        if (unzCloseCurrentFile(zip) != UNZ_OK || got != static_cast<int>(block.size())) {
            state.SkipWithError("cannot read the member");
            break;
        }
        bytes += block.size();
        benchmark::DoNotOptimize(block.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    unzClose(zip);
}

BENCHMARK(readWholeFileDeflated)->Unit(benchmark::kMillisecond);
BENCHMARK(readMemberMinizip)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

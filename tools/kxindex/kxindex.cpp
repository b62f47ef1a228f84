// kxindex: builds, dumps and checks index files.
//   kxindex build KEYS.txt OUT.idx   one key a line (a trailing CR is dropped, empty lines skipped,
//                                    \xHH is the byte HH)
//   kxindex dump FILE.idx            keys in ascending byte order, padding removed, one a line,
//                                    control bytes as \xHH: what build reads back into the index
//   kxindex check FILE.idx           exit 0 when valid, 1 with the reason on stderr
// dump and check read every key of the file, in batches.
// Usage errors exit with 2. The standard library, and one rename call of the platform.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "indexfile.h"
#include "keytext.h"

namespace {

constexpr int kExitInvalid = 1;
constexpr int kExitUsage = 2;

int usage() {
    std::fputs(
        "usage: kxindex build KEYS.txt OUT.idx\n"
        "       kxindex dump FILE.idx\n"
        "       kxindex check FILE.idx\n",
        stderr);
    return kExitUsage;
}

int failure(const std::string& path, const char* reason) {
    std::fprintf(stderr, "kxindex: %s: %s\n", path.c_str(), reason);
    return kExitInvalid;
}

// Moves from over to: one rename, which replaces an existing file at once.
bool replaceFile(const std::string& from, const std::string& to) {
#ifdef _WIN32
    return MoveFileExA(from.c_str(), to.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
#else
    return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

int build(const std::string& keysPath, const std::string& outPath) {
    std::ifstream in(keysPath, std::ios::binary);
    if (!in) return failure(keysPath, "cannot open the key list");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> keys;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + from, end - from);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty()) keys.push_back(kx::lineToKey(line));
        from = end + 1;
    }
    std::string image;
    if (!kx::buildIndexImage(std::move(keys), image)) {
        return failure(keysPath, "a key is too long or there are too many keys");
    }
    // Written beside the target and renamed over it, so a write that fails half-way leaves
    // the old index whole.
    const std::string partPath = outPath + ".part";
    {
        std::ofstream out(partPath, std::ios::binary | std::ios::trunc);
        const bool written = out &&
                             out.write(image.data(), static_cast<std::streamsize>(image.size())) &&
                             out.flush();
        out.close();
        if (!written || out.fail()) {
            std::remove(partPath.c_str());
            return failure(outPath, "cannot write the index file");
        }
    }
    if (!replaceFile(partPath, outPath)) {
        std::remove(partPath.c_str());
        return failure(outPath, "cannot replace the index file");
    }
    return 0;
}

constexpr std::uint32_t kBatchKeys = 4096;

// Reads every key of the index at path, handing each batch of stored keys to use; use returns
// false to give up.
template <typename Use>
int readAll(const std::string& path, Use use) {
    kx::IndexReader reader;
    kx::IndexStatus status = reader.open(path);
    std::string batch;
    while (status == kx::IndexStatus::Ok && reader.keysLeft() > 0) {
        status = reader.next(kBatchKeys, batch);
        if (status == kx::IndexStatus::Ok && !use(std::string_view(batch), reader.keyWidth())) {
            return failure("stdout", "write failed");
        }
    }
    return status == kx::IndexStatus::Ok ? 0 : failure(path, kx::indexStatusText(status));
}

int dump(const std::string& path) {
    // Keys go out only once the whole file has checked out, so a corrupt file prints nothing.
    if (const int failed = readAll(path, [](std::string_view, std::uint32_t) { return true; })) {
        return failed;
    }
    const int written = readAll(path, [](std::string_view keys, std::uint32_t width) {
        std::string lines;
        for (std::size_t at = 0; at < keys.size(); at += width) {
            lines += kx::keyToLine(keys.substr(at, width));
            lines += '\n';
        }
        return std::fwrite(lines.data(), 1, lines.size(), stdout) == lines.size();
    });
    if (written != 0) return written;
    return std::fflush(stdout) == 0 ? 0 : failure("stdout", "write failed");
}

int check(const std::string& path) {
    return readAll(path, [](std::string_view, std::uint32_t) { return true; });
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (args.size() == 3 && args[0] == "build") return build(args[1], args[2]);
    if (args.size() == 2 && args[0] == "dump") return dump(args[1]);
    if (args.size() == 2 && args[0] == "check") return check(args[1]);
    return usage();
}

// kxindex: builds, dumps and checks index files.
//   kxindex build KEYS.txt OUT.idx   one key a line (a trailing CR is dropped, empty lines skipped)
//   kxindex dump FILE.idx            keys in ascending byte order, padding removed, one a line
//   kxindex check FILE.idx           exit 0 when valid, 1 with the reason on stderr
// Usage errors exit with 2. Only the standard library, so it builds for Windows as well.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "filerules.h"
#include "indexfile.h"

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
        if (!line.empty()) keys.emplace_back(line);
        from = end + 1;
    }
    std::string image;
    if (!kx::buildIndexImage(std::move(keys), image)) {
        return failure(keysPath, "a key is too long or there are too many keys");
    }
    std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
    if (!out || !out.write(image.data(), static_cast<std::streamsize>(image.size())) ||
        !out.flush()) {
        return failure(outPath, "cannot write the index file");
    }
    return 0;
}

int load(const std::string& path, kx::IndexFile& file) {
    const kx::IndexStatus status = kx::IndexFile::load(path, file);
    return status == kx::IndexStatus::Ok ? 0 : failure(path, kx::indexStatusText(status));
}

int dump(const std::string& path) {
    kx::IndexFile file;
    if (const int failed = load(path, file)) return failed;
    for (std::uint32_t i = 0; i < file.keyCount(); ++i) {
        std::string line = kx::trimKey(file.key(i));
        line += '\n';
        if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size()) {
            return failure("stdout", "write failed");
        }
    }
    return std::fflush(stdout) == 0 ? 0 : failure("stdout", "write failed");
}

int check(const std::string& path) {
    kx::IndexFile file;
    return load(path, file);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (args.size() == 3 && args[0] == "build") return build(args[1], args[2]);
    if (args.size() == 2 && args[0] == "dump") return dump(args[1]);
    if (args.size() == 2 && args[0] == "check") return check(args[1]);
    return usage();
}

// An R, G, B pixel block written as a 24-bit bitmap file, atomically.
#include <algorithm>
#include <cstring>
#include <exception>
#include <string>
#include <vector>
#include "gifconv.h"
#include "imaging/wic.h"

namespace {

// Rows handed to the encoder at a time.
constexpr UINT kStripRows = 64;

// A uniquely named file next to the target; deleted unless it was moved into place.
class TemporaryFile {
public:
    // GetTempFileNameW with a unique number of 0 creates the file as well as naming it, so the
    // name is already taken when the encoder opens it. On failure path_ stays empty, which the
    // caller has to test before encoding.
    explicit TemporaryFile(const std::wstring& folder) {
        wchar_t name[MAX_PATH] = {};
        if (GetTempFileNameW(folder.empty() ? L"." : folder.c_str(), L"kxg", 0, name)) path_ = name;
    }
    ~TemporaryFile() {
        if (!path_.empty()) DeleteFileW(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const std::wstring& path() const { return path_; }
    // Clearing path_ after the move hands the file over: the destructor then finds nothing to
    // delete. When the move fails path_ keeps the name, so the temporary file still goes with its
    // owner.
    bool moveTo(const wchar_t* target) {
        if (path_.empty() || !MoveFileExW(path_.c_str(), target, MOVEFILE_REPLACE_EXISTING)) {
            return false;
        }
        path_.clear();
        return true;
    }

private:
    std::wstring path_;
};

std::wstring folderOf(const wchar_t* path) {
    const std::wstring text(path);
    const auto slash = text.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : text.substr(0, slash + 1);
}

bool encodeBmp(const std::wstring& file, const BYTE* pixels, UINT width, UINT height) {
    // Declared first so that it is destroyed last: the COM pointers below must be released before
    // COM is uninitialised.
    kx::ComApartment apartment;
    if (!apartment.usable()) return false;
    auto factory = kx::wic::createFactory();
    if (!factory) return false;

    kx::ComPtr<IWICStream> stream;
    kx::ComPtr<IWICBitmapEncoder> encoder;
    kx::ComPtr<IWICBitmapFrameEncode> frame;
    kx::ComPtr<IPropertyBag2> options;
    if (FAILED(factory->CreateStream(stream.put())) ||
        FAILED(stream->InitializeFromFilename(file.c_str(), GENERIC_WRITE)) ||
        FAILED(factory->CreateEncoder(GUID_ContainerFormatBmp, nullptr, encoder.put())) ||
        FAILED(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache)) ||
        FAILED(encoder->CreateNewFrame(frame.put(), options.put())) ||
        FAILED(frame->Initialize(options.get())) || FAILED(frame->SetSize(width, height))) {
        return false;
    }
    // SetPixelFormat writes back the format the encoder will really take, so success alone is not
    // enough: the loop below produces B, G, R bytes and nothing else.
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    if (FAILED(frame->SetPixelFormat(&format)) ||
        !IsEqualGUID(format, GUID_WICPixelFormat24bppBGR)) {
        return false;
    }

    const std::size_t rowBytes = std::size_t(width) * 3;
    std::vector<BYTE> strip(rowBytes * std::min(kStripRows, height));
    // The source rows are packed, without padding. A height of 150 goes out as strips of 64, 64
    // and 22 rows, so the buffer sized for the first strip holds the later ones too.
    for (UINT y = 0; y < height; y += kStripRows) {
        const UINT rows = std::min(kStripRows, height - y);
        const BYTE* from = pixels + rowBytes * y;
        for (std::size_t i = 0; i < rowBytes * rows; i += 3) {
            strip[i] = from[i + 2];
            strip[i + 1] = from[i + 1];
            strip[i + 2] = from[i];
        }
        if (FAILED(frame->WritePixels(rows, UINT(rowBytes), UINT(rowBytes * rows), strip.data()))) {
            return false;
        }
    }
    // The frame has to be committed before its encoder, and the file is complete only when both
    // succeed.
    return SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
}

}  // namespace

int ImgDLLSaveRGBToBMP(const wchar_t* bmpPath, const void* pixels, std::int32_t width,
                       std::int32_t height) {
    if (!bmpPath || !*bmpPath || !pixels || width <= 0 || height <= 0 ||
        !kx::pictureSizeAllowed(std::uint32_t(width), std::uint32_t(height))) {
        return 0;
    }
    try {
        TemporaryFile temporary(folderOf(bmpPath));
        if (temporary.path().empty()) return 0;
        if (!encodeBmp(temporary.path(), static_cast<const BYTE*>(pixels), UINT(width),
                       UINT(height))) {
            return 0;
        }
        // encodeBmp has returned, so its stream no longer holds the temporary file open and the
        // rename can go through.
        return temporary.moveTo(bmpPath) ? 1 : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

// The ANSI form: the path converted once, then the UTF-16 call.
int ImgDLLSaveRGBToBMP(const char* bmpPath, const void* pixels, std::int32_t width,
                       std::int32_t height) {
    try {
        const std::wstring wide = kx::wic::widePath(bmpPath);
        return ImgDLLSaveRGBToBMP(kx::wic::pathOrNull(wide), pixels, width, height);
    } catch (const std::exception&) {
        return 0;
    }
}

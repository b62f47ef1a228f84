// A read-only stream over a picture file whose reads fail once its decode is no longer wanted.
// The platform's decoders decode a whole picture while they are initialised, reading the file
// a little at a time; failing those reads is the one way to stop such a decode part-way.
#include <new>

#include "wic.h"

namespace kx::wic {
namespace {

// A COM object that lives on the heap and is governed by its reference count. The system file
// handle holds the read position, so Read and Seek work on one shared position and the class keeps
// none of its own.
class StoppableFileStream final : public IStream {
public:
    StoppableFileStream(HANDLE file, std::wstring name, const StopCheck& stop)
        : file_(file), name_(std::move(name)), stop_(stop) {}
    StoppableFileStream(const StoppableFileStream&) = delete;
    StoppableFileStream& operator=(const StoppableFileStream&) = delete;

    // Answers for IStream and its two bases; for other interfaces the caller's pointer is set to
    // null.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (!object) return E_POINTER;
        if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_ISequentialStream) ||
            IsEqualIID(id, IID_IStream)) {
            *object = static_cast<IStream*>(this);
            // The pointer handed out carries its own reference, which the caller must release.
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(InterlockedIncrement(&references_)); }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is taken from the decrement itself: once another thread can release,
        // references_ may no longer be read here.
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0) delete this;
        return ULONG(left);
    }

    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG size, ULONG* read) override {
        if (read) *read = 0;
        if (!buffer) return STG_E_INVALIDPOINTER;
        // Asked before the file is touched, on every read, so a stop takes effect at the decoder's
        // next read. The failure makes the decoder's initialisation fail, and openFrame then
        // returns an empty frame.
        if (stop_.requested()) return E_ABORT;
        DWORD got = 0;
        if (!ReadFile(file_.get(), buffer, size, &got, nullptr)) return STG_E_READFAULT;
        if (read) *read = got;
        // A short read is no error: asked for 4096 bytes with 1000 left, it reports 1000 and
        // S_FALSE; at the end of the file, 0 and S_FALSE.
        return got < size ? S_FALSE : S_OK;
    }
    HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG* written) override {
        if (written) *written = 0;
        return STG_E_ACCESSDENIED;
    }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin,
                                   ULARGE_INTEGER* position) override {
        // STREAM_SEEK_SET, CUR and END have the values 0, 1 and 2 of FILE_BEGIN, FILE_CURRENT and
        // FILE_END, so origin passes straight through.
        if (origin > STREAM_SEEK_END) return STG_E_INVALIDFUNCTION;
        LARGE_INTEGER now{};
        if (!SetFilePointerEx(file_.get(), move, &now, origin)) return STG_E_INVALIDFUNCTION;
        if (position) position->QuadPart = ULONGLONG(now.QuadPart);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return STG_E_ACCESSDENIED; }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*,
                                     ULARGE_INTEGER*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Revert() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* about, DWORD flags) override {
        if (!about) return STG_E_INVALIDPOINTER;
        *about = STATSTG{};
        LARGE_INTEGER size{};
        if (!GetFileSizeEx(file_.get(), &size)) return STG_E_ACCESSDENIED;
        about->type = STGTY_STREAM;
        about->cbSize.QuadPart = ULONGLONG(size.QuadPart);
        about->grfMode = STGM_READ | STGM_SHARE_DENY_NONE;
        if (!(flags & STATFLAG_NONAME)) {
            // Counts the terminating null. The block comes from the COM allocator because the
            // caller frees it with CoTaskMemFree.
            const std::size_t bytes = (name_.size() + 1) * sizeof(wchar_t);
            auto* name = static_cast<wchar_t*>(CoTaskMemAlloc(bytes));
            if (!name) return E_OUTOFMEMORY;
            std::copy(name_.c_str(), name_.c_str() + name_.size() + 1, name);
            about->pwcsName = name;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IStream** copy) override {
        if (copy) *copy = nullptr;
        return E_NOTIMPL;
    }

private:
    // Private, so that Release is the one way to destroy the object.
    ~StoppableFileStream() = default;

    FileHandle file_;
    std::wstring name_;
    StopCheck stop_;
    // Starts at the creator's reference, which openStoppableStream hands to its ComPtr without an
    // AddRef.
    LONG references_ = 1;
};

}  // namespace

ComPtr<IStream> openStoppableStream(const std::wstring& path, const StopCheck& stop) {
    ComPtr<IStream> stream;
    // Full sharing lets other programs write, rename or delete the file while a decode holds it
    // open.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return stream;
    auto* made = new (std::nothrow) StoppableFileStream(file, path, stop);
    // No object took over the handle, so it is closed here.
    if (!made) {
        CloseHandle(file);
        return stream;
    }
    *stream.put() = made;
    return stream;
}

}  // namespace kx::wic

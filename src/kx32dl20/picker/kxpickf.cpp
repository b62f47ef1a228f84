// pickFile: one modal picker from the host's arguments to the results.
#include "picker/kxpickf.h"

#include <memory>
#include <string>

#include "api/settings.h"
#include "core/casetable.h"
#include "core/codepage.h"
#include "core/dpi.h"
#include "core/session.h"
#include "core/stepmarks.h"
#include "kx32dl20.h"
#include "layout.h"
#include "lists/bothlists.h"
#include "lists/folderlist.h"
#include "lists/selection.h"
#include "picker/classes.h"
#include "picker/controls.h"
#include "platform/outside.h"
#include "preview/preview.h"
#include "startspec.h"
#include "window/framescale.h"
#include "window/nametips.h"
#include "marquee.h"

namespace {

constexpr UINT_PTR kMarqueeTimer = 2;
constexpr UINT kMarqueePeriod = 100;
constexpr DWORD kFrameExStyle = WS_EX_TOOLWINDOW;
constexpr DWORD kFrameStyle = 0x90C00000;  // WS_POPUP | WS_VISIBLE | WS_CAPTION, no system menu

// True when the thread holding the claim has ended. Only a handle of that very thread counts:
// its id alone may already belong to a new thread, and a handle published for an earlier
// holder says nothing about this one.
bool claimHolderEnded(LONG holder) {
    HANDLE thread =
        InterlockedCompareExchangePointer(&session().pickerThreadHandle, nullptr, nullptr);
    if (!thread || GetThreadId(thread) != static_cast<DWORD>(holder)) return false;
    return WaitForSingleObject(thread, 0) == WAIT_OBJECT_0;
}

// Claims the one picker for the calling thread for the length of the call, whatever path
// leaves it. One atomic exchange decides, so two threads calling at the same moment never both
// run (they would share every field of the session). A claim whose thread ended inside the
// picker is taken over the same way, by one exchange from that holder.
class PickerClaim {
public:
    PickerClaim() : self_(static_cast<LONG>(GetCurrentThreadId())) {
        holder_ = InterlockedCompareExchange(&session().pickerThread, self_, 0);
        if (holder_ != 0 && claimHolderEnded(holder_) &&
            InterlockedCompareExchange(&session().pickerThread, self_, holder_) == holder_) {
            holder_ = 0;
            inherited_ = true;
        }
        if (!won()) return;
        HANDLE own = nullptr;
        DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &own,
                        SYNCHRONIZE | THREAD_QUERY_LIMITED_INFORMATION, FALSE, 0);
        if (HANDLE old = InterlockedExchangePointer(&session().pickerThreadHandle, own))
            CloseHandle(old);
    }
    ~PickerClaim() {
        if (!won()) return;
        if (HANDLE own = InterlockedExchangePointer(&session().pickerThreadHandle, nullptr))
            CloseHandle(own);
        InterlockedExchange(&session().pickerThread, 0);
    }
    PickerClaim(const PickerClaim&) = delete;
    PickerClaim& operator=(const PickerClaim&) = delete;
    bool won() const { return holder_ == 0; }
    // Refused because this very thread runs the picker (a host window's handler called again).
    bool nested() const { return holder_ == self_; }
    // Won from a thread that had ended inside its picker: what that picker left is released.
    bool inherited() const { return inherited_; }

private:
    LONG self_;
    LONG holder_ = 0;
    bool inherited_ = false;
};

// What a picker whose thread ended inside it leaves: its windows went with the thread, but its
// owner may still exist, disabled; its worker, its search and the GDI objects of its background,
// buttons and folder entries belong to the process and would stay.
void releaseDeadPicker() {
    auto& s = session();
    if (s.ownerDisabled && s.ownerWindow && IsWindow(s.ownerWindow))
        EnableWindow(s.ownerWindow, TRUE);
    s.ownerDisabled = false;
    s.worker.reset();
    s.folderScan.reset();
    if (s.frameBitmap) TQDELETEMEMBMP(s.frameBitmap);
    s.frameBitmap = nullptr;
    for (std::size_t k = 1; k < s.buttonHandles.size(); ++k) TQDELETEMEMBMP(s.buttonHandles[k]);
    releaseItemBackground();
    releasePreview(nullptr);
    TQKEEPFONTSFORDPI(0);
}

// What the call keeps for itself: the requests that are not PickerSession fields.
struct CallState {
    HWND parent = nullptr;      // the owner, or the desktop window when there is none
    UINT_PTR marqueeTimer = 0;  // 2 when the title scrolls
    bool folderListRequested = false;
    bool nameLabelRequested = false;
    kx::PickerLayout layout;
};

// The one-shot requests belong to this call whatever becomes of it, so both are taken first:
// a call that fails later must not hand them on to the host's next picker.
void takeOneShotRequests() {
    auto& s = session();
    s.notIconise = settings::notIconise(0);
    s.multiSelect = settings::pickMulti(0) != 0 ? 1 : 0;
}

void takeArguments(const PickRequest& request, const std::wstring& nameInOut, CallState& call) {
    auto& s = session();
    s.fieldBackColour = RGB(255, 255, 255);

    // A handle that is no window (0, or one the host has destroyed) gives the desktop as parent:
    // a frame with a dead parent could not be created. ownerWindow keeps the handle as passed.
    call.parent = request.owner && IsWindow(request.owner) ? request.owner : GetDesktopWindow();
    // The frame opens over its parent, so it starts at the parent's DPI.
    s.frameDpi = windowDpi(call.parent);
    s.defaultFont = TQDEFAULTFONTFORDPI(s.frameDpi);

    const kx::WideTitleRequest title = kx::parseTitle(request.title);
    // Window creation refuses some very long texts, and no caption shows more than a few
    // hundred characters: the title is cut first, whole characters kept (in the code page's
    // bytes for its host, whose limit counts bytes).
    s.captionText = request.wideHost
                        ? kx::cutTitle(title.caption, kx::kCaptionTextLimit)
                        : fromCodePage(kx::cutTitle(toCodePage(title.caption),
                                                    kx::kCaptionTextLimit, activeCaseMap().lead));
    call.marqueeTimer = title.marquee ? kMarqueeTimer : 0;

    call.nameLabelRequested = !request.nameLabel.empty();
    s.nameText = nameInOut;
    if (request.nameMode != 0) {
        s.nameEntryMode = -1;
        s.nameMode = request.nameMode;
    }
    call.folderListRequested = !request.folderLabel.empty();
    s.hasPreview = request.previewLabel.empty() ? 0 : -1;

    const kx::WideStartSpec spec = kx::parseStartSpec(request.startSpec);
    s.filterMask = spec.filterMask;
    const kx::WideInitialName initial = kx::parseInitialName(s.nameText);
    if (initial.hasPrefix) {
        s.resultPrefix = initial.prefix;
        s.hasResultPrefix = -1;
    }
    s.nameText = initial.name;
    s.currentFolderName = spec.currentFolderName;
    s.searchMask = spec.searchMask;
}

// Centred on the parent, kept on the screen. A parent whose rectangle cannot be read counts
// as none, so the frame is centred on the screen instead of on stale numbers.
kx::Point framePosition(HWND parent, int frameWidth, int frameHeight) {
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    kx::Box reference{0, 0, screenWidth, screenHeight};
    RECT rect{};
    if (parent && GetWindowRect(parent, &rect)) {
        reference = kx::Box{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
    }
    return kx::placeFrame(reference, frameWidth, frameHeight, screenWidth, screenHeight);
}

HWND createFrame(const CallState& call) {
    auto& s = session();
    const SIZE size = frameSize(call.layout);
    const int frameWidth = size.cx, frameHeight = size.cy;
    const kx::Point at = framePosition(call.parent, frameWidth, frameHeight);

    registerFrameClass();
    KX_STEP_MARK("class registration");
    // Built and filled hidden, shown once complete: every scroll bar of a visible list is
    // redrawn at each change of its range, and under a visual style each redraw costs
    // milliseconds. ShowWindow gives the frame its WS_VISIBLE.
    return CreateWindowExW(kFrameExStyle, kFrameClassName, s.captionText.c_str(),
                           kFrameStyle & ~WS_VISIBLE, at.x, at.y, frameWidth, frameHeight,
                           call.parent, nullptr, s.instanceHandle, nullptr);
}

// A frame placed on a screen of another DPI than its parent's (where the system has a DPI per
// window) is laid out again for its own, before anything is drawn.
void adoptFrameDpi(const PickRequest& request, CallState& call, bool wide) {
    auto& s = session();
    const int dpi = windowDpi(s.frameWindow);
    if (dpi == s.frameDpi) return;
    s.frameDpi = dpi;
    s.defaultFont = TQDEFAULTFONTFORDPI(dpi);
    TQKEEPFONTSFORDPI(dpi);  // the parent's only measured; no window holds them
    call.layout = prepareLayout(request, wide, call.parent, dpi);
    s.frameLayout = call.layout;
    const SIZE size = frameSize(call.layout);
    SetWindowPos(s.frameWindow, nullptr, 0, 0, size.cx, size.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void startMarquee() {
    auto& s = session();
    RECT client{};
    GetClientRect(s.frameWindow, &client);
    s.captionWidthLimit = client.right - client.left;
    int textWidth = 0, spaceWidth = 0, height = 0;
    TQGETTEXTEXTENT(s.frameWindow, frameCaptionFont(), s.captionText, textWidth, height);
    if (s.captionWidthLimit > textWidth) {
        TQGETTEXTEXTENT(s.frameWindow, frameCaptionFont(), L" ", spaceWidth, height);
        const int spaces = kx::marqueeSpaceCount(s.captionWidthLimit, textWidth, spaceWidth);
        if (spaces > 0) s.captionText.append(static_cast<std::size_t>(spaces), L' ');
    }
    s.marqueeLength = static_cast<std::int32_t>(s.captionText.size());
    SetTimer(s.frameWindow, kMarqueeTimer, kMarqueePeriod, nullptr);
}

// The first paint of the shown frame, window by window: under a visual style the whole frame
// at once holds the thread for tens of milliseconds, and messages other threads send are answered
// between the pieces.
void paintShownFrame(HWND frame) {
    RedrawWindow(frame, nullptr, nullptr, RDW_UPDATENOW | RDW_NOCHILDREN);
    for (HWND child = GetWindow(frame, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        answerSentMessages();
        UpdateWindow(child);
    }
    answerSentMessages();
}

void fillAndShow() {
    auto& s = session();
    // The selection is followed as the fill ends; the preview's decode runs on the worker.
    fillFolderAndFileLists();
    KX_STEP_MARK("folder and file list fill, selection");
    answerSentMessages();
    ShowWindow(s.frameWindow, SW_SHOW);
    answerSentMessages();
    paintShownFrame(s.frameWindow);
    KX_STEP_MARK("show");
    if (s.ownerWindow) {
        // Marked first: a thread ended inside the call leaves the owner enabled again either way.
        s.ownerDisabled = true;
        EnableWindow(s.ownerWindow, FALSE);
    }
}

// How the modal loop ended: by a quit message (with its exit code) or by an error.
struct LoopEnd {
    bool quit = false;
    WPARAM exitCode = 0;
};

LoopEnd runModalLoop() {
    MSG message{};
    // 0 is the quit message; -1 an error that would repeat for ever if the loop went on.
    for (;;) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) return LoopEnd{true, message.wParam};
        if (got == -1) return LoopEnd{};
        relayToNameTips(message);
        if (!DLDIALOGMESSAGE(session().frameWindow, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

// A quit the picker did not post is the host's (its thread is shutting down): it was taken
// out of the queue by the picker's loop, so it goes back in for the host's own loop, as the
// system's modal loops do. The picker's own quit carries 0, so a host's code posted on top of
// it is still handed on.
void handOnHostQuit(const LoopEnd& end) {
    if (!end.quit) return;
    if (session().pickerClosing && end.exitCode == 0) return;
    PostQuitMessage(static_cast<int>(end.exitCode));
}

void tearDown(const CallState& call) {
    auto& s = session();
    const HWND frame = s.frameWindow;
    if (s.ownerWindow) EnableWindow(s.ownerWindow, TRUE);
    s.ownerDisabled = false;
    ShowWindow(frame, SW_HIDE);
    if (s.ownerWindow) SetActiveWindow(s.ownerWindow);
    if (call.marqueeTimer) KillTimer(frame, call.marqueeTimer);
    KillTimer(frame, kNoAnswerTimer);
    // Before the frame goes: the results it still has queued are freed with the worker, which
    // leaves its threads to end alone.
    s.worker.reset();
    s.folderScan.reset();
    if (s.frameBitmap) TQDELETEMEMBMP(s.frameBitmap);
    for (int k = 1; k <= call.layout.buttonCount && k < static_cast<int>(s.buttonHandles.size());
         ++k) {
        TQDELETEMEMBMP(s.buttonHandles[k]);
    }
    if (frame) {
        // Cleared while the frame goes, so its WM_DESTROY is not taken for an outside close.
        s.frameWindow = nullptr;
        DestroyWindow(frame);
        s.frameWindow = frame;
    }
    // No window holds the fonts made for the frame's DPI any more.
    TQKEEPFONTSFORDPI(0);
    s.pickRequest = nullptr;
}

PickResult results() {
    const auto& s = session();
    PickResult result;
    result.written = true;
    result.button = s.pressedButton;
    result.chosenPath =
        s.hasPreview && s.nameEntryMode ? s.fileMask + s.hiddenExtension : s.resultPath;
    result.nameText = s.nameText;
    return result;
}

}  // namespace

PickResult pickFile(const PickRequest& request, const std::wstring& nameInOut) {
    // One picker at a time: a second call (from another host window's handler while this one
    // runs, or from another thread) would overwrite the running picker's state.
    const PickerClaim claim;
    if (!claim.won()) {
        // A nested call's one-shot requests are used up all the same: they were meant for this
        // call, and one left pending would change a later picker the host did not ask to
        // change. Another thread's call touches nothing: the requests may be the running
        // picker's own, and the settings belong to its thread meanwhile.
        if (claim.nested()) {
            settings::notIconise(0);
            settings::pickMulti(0);
        }
        return PickResult{};
    }
    auto& s = session();
    if (claim.inherited()) releaseDeadPicker();

    resetPickerSession(request.owner);
    s.wideHost = request.wideHost;
    takeOneShotRequests();
    KX_STEP_MARK("reset");
    CallState call;
    takeArguments(request, nameInOut, call);
    KX_STEP_MARK("arguments, fonts");
    const bool wide = s.nameEntryMode || call.nameLabelRequested || call.folderListRequested;
    call.layout = prepareLayout(request, wide, call.parent, s.frameDpi);
    s.frameLayout = call.layout;
    s.pickRequest = &request;
    KX_STEP_MARK("caption measuring, layout");

    // The start's search is posted first, so the folder is read while the frame is made.
    try {
        s.worker = std::make_unique<worker::Worker>(nullptr, s.workerPool, s.workerHook,
                                                    s.workerApplied);
        postStartListing(call.folderListRequested);
    } catch (...) {
        // Out of memory before anything was made: nothing to tear down.
        s.worker.reset();
        s.pickRequest = nullptr;
        return results();
    }
    KX_STEP_MARK("start listing posted");
    s.frameWindow = createFrame(call);
    KX_STEP_MARK("frame creation");
    if (!s.frameWindow) {
        s.worker.reset();
        s.pickRequest = nullptr;
        return results();  // nothing could end a loop without a frame
    }
    // The first show's wait for the search counts from here: the earlier start is a head start,
    // not a shorter wait.
    s.startListingWaitFrom = GetTickCount();

    LoopEnd end;
    try {
        if (s.worker) s.worker->setTarget(s.frameWindow);
        adoptFrameDpi(request, call, wide);
        answerSentMessages();
        buildFrameContents(request, call.layout);
        if (call.marqueeTimer) startMarquee();
        KX_STEP_MARK("marquee set-up");
        fillAndShow();
        end = runModalLoop();
    } catch (...) {
        // Out of memory inside the picker: still tear down and hand back what there is.
    }
    tearDown(call);
    handOnHostQuit(end);
    return results();
}

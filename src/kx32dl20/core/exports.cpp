// The host-facing exports that take strings: each converts the BSTRs, calls the C++ function
// and converts back. Nothing escapes: an allocation failure leaves the host's variables alone.
#include <optional>
#include <array>
#include <string>

#include "api/settings.h"
#include "core/bstr.h"
#include "core/codepage.h"
#include "kx32dl20.h"
#include "picker/kxpickf.h"

namespace {

using TextSetting = void (*)(std::string&, std::int32_t);
using WideTextSetting = void (*)(std::wstring&, std::int32_t);

// The parameter's function pointer type picks the narrow overload of the setting passed in.
// Exceptions end here because they must not cross into the host; as nothing is returned, the host
// cannot tell a failed call from one that worked.
void textSetting(TextSetting setting, BSTR* textVar, int32_t setFlag) noexcept {
    try {
        if (setFlag != 0) {
            // No variable, no value to take: the stored text stays.
            std::optional<std::string> text = bstr::readVariable(textVar);
            if (text) setting(*text, setFlag);
        } else {
            std::string text;
            // A get starts from an empty text that the setting fills. With a null textVar the
            // value is still fetched, and writeVariable then drops it.
            setting(text, 0);
            bstr::writeVariable(textVar, text);
        }
    } catch (...) {
    }
}

// The wide twins: a set only reads the variable; a get frees the host's old string and stores a
// new one, which the host frees.
void wideTextSetting(WideTextSetting setting, BSTR* textVar, int32_t setFlag) noexcept {
    try {
        if (setFlag != 0) {
            std::optional<std::wstring> text = bstr::readWideVariable(textVar);
            // An empty variable still counts as a value and stores the empty text; only a null
            // pointer skips the set.
            if (text) setting(*text, setFlag);
        } else {
            std::wstring text;
            setting(text, 0);
            bstr::writeVariable(textVar, text);
        }
    } catch (...) {
    }
}

// The nine texts of a pick call, in the order of its arguments.
using PickTexts = std::array<std::wstring, 9>;

// Moves the texts into the request, so the caller's array must not be read afterwards.
PickRequest requestOf(HWND owner, PickTexts& texts, int32_t nameMode, bool wideHost) {
    PickRequest request;
    request.owner = owner;
    request.wideHost = wideHost;
    // Position alone ties a text to its field: texts[3] becomes buttonCaptions. The order here
    // must match the arrays in KXPICKF and KXPICKFW, and the number of entries must match
    // PickTexts, whose size bounds the loop.
    std::wstring* fields[] = {&request.startSpec,      &request.title,        &request.filterList,
                              &request.buttonCaptions, &request.fileLabel,    &request.folderLabel,
                              &request.filterLabel,    &request.previewLabel, &request.nameLabel};
    for (std::size_t k = 0; k < texts.size(); ++k) *fields[k] = std::move(texts[k]);
    request.nameMode = nameMode;
    return request;
}

}  // namespace

extern "C" {

void __stdcall KXPICKINFILE(BSTR* textVar, int32_t setFlag) {
    textSetting(settings::pickInFile, textVar, setFlag);
}

void __stdcall KXPICKLASTFILE(BSTR* textVar, int32_t setFlag) {
    textSetting(settings::pickLastFile, textVar, setFlag);
}

void __stdcall KXFILTERCHOICE(BSTR* textVar, int32_t setFlag) {
    textSetting(settings::filterChoice, textVar, setFlag);
}

void __stdcall KXPICKFILTER(BSTR* textVar, int32_t setFlag) {
    textSetting(settings::pickFilter, textVar, setFlag);
}

void __stdcall KXUSEFILTER(BSTR* textVar, int32_t setFlag) {
    textSetting(settings::useFilter, textVar, setFlag);
}

// The W exports differ from their twins only in the wrapper, whose pointer type selects the
// std::wstring overload; both reach the same stored setting.
void __stdcall KXPICKINFILEW(BSTR* textVar, int32_t setFlag) {
    wideTextSetting(settings::pickInFile, textVar, setFlag);
}

void __stdcall KXPICKLASTFILEW(BSTR* textVar, int32_t setFlag) {
    wideTextSetting(settings::pickLastFile, textVar, setFlag);
}

void __stdcall KXFILTERCHOICEW(BSTR* textVar, int32_t setFlag) {
    wideTextSetting(settings::filterChoice, textVar, setFlag);
}

void __stdcall KXPICKFILTERW(BSTR* textVar, int32_t setFlag) {
    wideTextSetting(settings::pickFilter, textVar, setFlag);
}

void __stdcall KXUSEFILTERW(BSTR* textVar, int32_t setFlag) {
    wideTextSetting(settings::useFilter, textVar, setFlag);
}

// There is no string to convert, so the answer of the one-shot rule goes straight back: with
// nothing pending, two calls with 1 return 0 and then -1.
int32_t __stdcall KXPICKMULTI(int32_t value) { return settings::pickMulti(value); }

int32_t __stdcall KXNOTICONISE(int32_t value) { return settings::notIconise(value); }

// Takes the nine by-value strings as its own, converts them to UTF-16 for pickFile and converts
// the results back. chosenPath and nameInOut point to the host's variables, so they stay out of
// the owned array.
int32_t __stdcall KXPICKF(HWND owner, BSTR startSpec, BSTR title, BSTR filterList,
                          BSTR buttonCaptions, BSTR fileLabel, BSTR folderLabel, BSTR filterLabel,
                          BSTR previewLabel, BSTR nameLabel, int32_t nameMode, BSTR* chosenPath,
                          BSTR* nameInOut) {
    // Owned before anything can fail, so all nine are freed on every path.
    const bstr::TextArgument owned[] = {
        bstr::TextArgument(startSpec),   bstr::TextArgument(title),
        bstr::TextArgument(filterList),  bstr::TextArgument(buttonCaptions),
        bstr::TextArgument(fileLabel),   bstr::TextArgument(folderLabel),
        bstr::TextArgument(filterLabel), bstr::TextArgument(previewLabel),
        bstr::TextArgument(nameLabel)};
    try {
        PickTexts texts;
        // Works on copies, so the BSTRs remain intact until owned is destroyed on leaving the
        // function.
        for (std::size_t k = 0; k < texts.size(); ++k) texts[k] = fromCodePage(owned[k].text());
        const PickResult result =
            pickFile(requestOf(owner, texts, nameMode, false),
                     fromCodePage(bstr::readVariable(nameInOut).value_or(std::string())));
        // The written flag decides whether the host's variables change, not the button. Without it
        // both keep their old strings while the button is still returned.
        if (result.written) {
            // A character the code page lacks reaches the host as its default character, so such a
            // path may not name the chosen file; KXPICKFW returns it unchanged.
            bstr::writeVariable(chosenPath, toCodePage(result.chosenPath));
            bstr::writeVariable(nameInOut, toCodePage(result.nameText));
        }
        return result.button;
    } catch (...) {
        // An exception is reported as button 0, since the host can receive only a number.
        return 0;
    }
}

int32_t __stdcall KXPICKFW(HWND owner, BSTR startSpec, BSTR title, BSTR filterList,
                           BSTR buttonCaptions, BSTR fileLabel, BSTR folderLabel, BSTR filterLabel,
                           BSTR previewLabel, BSTR nameLabel, int32_t nameMode, BSTR* chosenPath,
                           BSTR* nameInOut) {
    // By-value texts stay the caller's, as COM's [in] has it: they are read, never freed.
    try {
        // Plain BSTRs without an owner, unlike the array in KXPICKF: wrapping them in TextArgument
        // would free strings the caller still owns and will free itself. The order is again that
        // of PickTexts.
        const BSTR given[] = {startSpec,   title,       filterList,   buttonCaptions, fileLabel,
                              folderLabel, filterLabel, previewLabel, nameLabel};
        PickTexts texts;
        for (std::size_t k = 0; k < texts.size(); ++k) texts[k] = bstr::wideText(given[k]);
        // A null nameInOut is read as an empty name here, and the later write to it is ignored, so
        // a host may leave it out.
        const PickResult result =
            pickFile(requestOf(owner, texts, nameMode, true),
                     bstr::readWideVariable(nameInOut).value_or(std::wstring()));
        if (result.written) {
            bstr::writeVariable(chosenPath, result.chosenPath);
            bstr::writeVariable(nameInOut, result.nameText);
        }
        return result.button;
    } catch (...) {
        return 0;
    }
}

}  // extern "C"

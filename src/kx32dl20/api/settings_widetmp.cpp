// Stand-in until the store keeps both forms: wide through the code page.
#include "api/settings.h"
#include "core/codepage.h"

namespace settings {
namespace {
void through(void (*setting)(std::string&, std::int32_t), std::wstring& text, std::int32_t flag) {
    std::string bytes = toCodePage(text);
    setting(bytes, flag);
    if (flag == 0) text = fromCodePage(bytes);
}
}  // namespace
void pickInFile(std::wstring& t, std::int32_t f) { through(&pickInFile, t, f); }
void pickLastFile(std::wstring& t, std::int32_t f) { through(&pickLastFile, t, f); }
void filterChoice(std::wstring& t, std::int32_t f) { through(&filterChoice, t, f); }
void pickFilter(std::wstring& t, std::int32_t f) { through(&pickFilter, t, f); }
void useFilter(std::wstring& t, std::int32_t f) { through(&useFilter, t, f); }
}  // namespace settings

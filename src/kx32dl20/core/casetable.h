// The case map of the process's ANSI code page.
#pragma once
#include "casemap.h"

// Built once, on first use, from the code page's own upper- and lower-case forms.
const kx::CaseMap& activeCaseMap();
// The same map built afresh, touching no picker state: for code that runs off the UI thread.
kx::CaseMap codePageCaseMap();
// The map moved to UTF-16, built with activeCaseMap.
const kx::WideCaseMap& activeWideCaseMap();
// The same built afresh, for code that runs off the UI thread.
kx::WideCaseMap codePageWideCaseMap();

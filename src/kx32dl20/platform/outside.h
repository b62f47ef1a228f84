// Every outside call the library makes: the skin engine, the general library with its index
// files, the window-property call, GIF conversion and the imaging toolkit.
#pragma once
#include "gifconv/gifconv.h"
#include "general/general.h"
#include "imaging/imaging.h"
#include "indexapi.h"
#include "skin/skin.h"
#include "textops.h"
#include "winprop/winprop.h"

// Fitting a picture into the preview box; the arithmetic lives in the portable core.
#include "general.h"

#include "placement.h"

void KXICONISE(int w, int h, int boxW, int boxH, int& left, int& top, int& width, int& height) {
    const kx::Box fitted = kx::fitPicture(w, h, boxW, boxH);
    left = fitted.left;
    top = fitted.top;
    width = fitted.width;
    height = fitted.height;
}

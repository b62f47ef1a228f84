// Picture placement in the preview pane.
#pragma once
#include "geometry.h"

namespace kx {

// Aspect-preserving fit of a w x h picture into a boxW x boxH box, centred, never enlarged.
// Degenerate sizes give an empty box at (0, 0).
Box fitPicture(int w, int h, int boxW, int boxH);

// Natural-size placement (left, top, width, height) as the pane's paint call takes it:
// left = max((W - w) / 2, 0), top = -max((H - h) / 2, 0), width = W, height = H.
Box naturalPlacement(int w, int h, int paneW, int paneH);

}  // namespace kx

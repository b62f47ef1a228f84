// Scaled decoding where the decoder offers it: a small test frame that offers the interface
// stands in for a decoder that scales in its own domain, as no decoder under Wine does.
#include <windows.h>
#include <wincodec.h>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "imaging/decode.h"

namespace {

// WIC's IWICBitmapSourceTransform under a local name. The methods must keep that interface's order
// and signatures, since a caller that asks for the identifier reaches them by vtable slot.
MIDL_INTERFACE("3B16811B-6A43-4ec9-B713-3D5A0C13B940")
ScalingSource : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CopyPixels(const WICRect*, UINT, UINT, WICPixelFormatGUID*,
                                                 WICBitmapTransformOptions, UINT, UINT, BYTE*) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetClosestSize(UINT*, UINT*) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetClosestPixelFormat(WICPixelFormatGUID*) = 0;
    virtual HRESULT STDMETHODCALLTYPE DoesSupportTransform(WICBitmapTransformOptions, BOOL*) = 0;
};
// The identifier above as a value, for QueryInterface to compare with. The two spellings must stay
// equal.
const GUID kScalingSource = {
    0x3B16811B, 0x6A43, 0x4EC9, {0xB7, 0x13, 0x3D, 0x5A, 0x0C, 0x13, 0xB9, 0x40}};

// A width x height picture whose left half is red and right half blue, that scales by 1/2,
// 1/4 or 1/8 as a JPEG decoder does, and records what was asked of it.
class TestFrame : public IWICBitmapSource, public ScalingSource {
public:
    // With scales false the frame denies ScalingSource in QueryInterface and passes for an
    // ordinary WIC source.
    TestFrame(UINT width, UINT height, bool scales)
        : width_(width), height_(height), scales_(scales) {}
    // The two counts tell the tests which route a decode took: through the plain CopyPixels or
    // through the scaled one.
    UINT fullCopies = 0, scaledCopies = 0, askedWidth = 0, askedHeight = 0;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        // Both bases derive from IUnknown, so a bare cast would be ambiguous. IUnknown is answered
        // through the IWICBitmapSource side each time, as COM identity needs one pointer per
        // object.
        if (iid == IID_IUnknown || iid == IID_IWICBitmapSource) {
            *out = static_cast<IWICBitmapSource*>(this);
        } else if (iid == kScalingSource && scales_) {
            *out = static_cast<ScalingSource*>(this);
        } else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        return S_OK;
    }
    // Fixed counts: the frame lives on the test's stack, so releasing a reference must not delete
    // it.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE GetSize(UINT* w, UINT* h) override {
        *w = width_, *h = height_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPixelFormat(WICPixelFormatGUID* format) override {
        *format = GUID_WICPixelFormat24bppBGR;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetResolution(double* x, double* y) override {
        *x = *y = 96;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CopyPalette(IWICPalette*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CopyPixels(const WICRect*, UINT, UINT, BYTE*) override {
        ++fullCopies;
        // A full decode fails as well as being counted, so code that fell back to it could not
        // pass by accident.
        return E_FAIL;
    }

    HRESULT STDMETHODCALLTYPE CopyPixels(const WICRect* rect, UINT w, UINT h,
                                         WICPixelFormatGUID* format, WICBitmapTransformOptions,
                                         UINT stride, UINT size, BYTE* buffer) override {
        ++scaledCopies;
        askedWidth = w, askedHeight = h;
        // Takes the whole picture only, in the format offered below, and a buffer that holds it:
        // for 500 x 375 the stride must be at least 1500 bytes.
        if (rect || *format != GUID_WICPixelFormat24bppBGR || stride < w * 3 || size < stride * h)
            return E_INVALIDARG;
        for (UINT y = 0; y < h; ++y) {
            for (UINT x = 0; x < w; ++x) {
                BYTE* p = buffer + y * stride + x * 3;
                // The halves are drawn at the size asked for, so the colour boundary stays in the
                // middle at any scale.
                const bool left = x < w / 2;
                p[0] = left ? 0 : 255, p[1] = 0, p[2] = left ? 255 : 0;
            }
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetClosestSize(UINT* w, UINT* h) override {
        // The least of 1/8, 1/4, 1/2 that covers what is asked.
        for (UINT scale : {8u, 4u, 2u}) {
            // Rounds up, so a partial block still yields a pixel: 4000 x 3000 at 1/8 is 500 x 375,
            // and a width of 9 would give 2.
            const UINT sw = (width_ + scale - 1) / scale, sh = (height_ + scale - 1) / scale;
            if (sw >= *w && sh >= *h) {
                *w = sw, *h = sh;
                return S_OK;
            }
        }
        *w = width_, *h = height_;
        // Full size is a success too, so a caller has to compare sizes to learn that scaling gains
        // nothing.
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetClosestPixelFormat(WICPixelFormatGUID* format) override {
        *format = GUID_WICPixelFormat24bppBGR;
        return S_OK;
    }
    // No turning is offered, so an EXIF orientation has to be applied to the pixels after the
    // copy.
    HRESULT STDMETHODCALLTYPE DoesSupportTransform(WICBitmapTransformOptions option,
                                                   BOOL* supported) override {
        *supported = option == WICBitmapTransformRotate0;
        return S_OK;
    }

private:
    UINT width_, height_;
    bool scales_;
};

// Reads pixel (x, y) counted from the top. The rows are stored bottom-up, so y = 0 of a 375-row
// picture is stored row 374, and the bytes run blue, green, red.
COLORREF pixelAt(const kx::imaging::DecodedPicture& picture, int x, int y) {
    const auto* bits = static_cast<const BYTE*>(picture.dib.bits());
    const std::size_t stride = kx::imaging::dibStride(std::uint32_t(picture.width));
    const BYTE* p = bits + stride * std::size_t(picture.height - 1 - y) + std::size_t(x) * 3;
    return RGB(p[2], p[1], p[0]);
}

// 4000 x 3000 fits 300 x 200 as about 267 x 200, which 500 x 375 covers. For 1200 x 900, 1/4 gives
// 1000 x 750 and is too small, so 1/2 is taken. The DIB has the reduced size while pictureWidth
// and pictureHeight keep the full one, with sides swapped for orientation 6.
TEST(ScaledDecode, DecodesStraightToTheLeastOfferedSizeThatCoversTheFit) {
    struct Row {
        const char* name;
        UINT width, height;
        int orientation, boxWidth, boxHeight;
        int dibWidth, dibHeight, shownWidth, shownHeight;
        COLORREF topLeft;
    };
    const Row rows[] = {
        {"4000 x 3000 into 300 x 200: one eighth", 4000, 3000, 1, 300, 200, 500, 375, 4000, 3000,
         RGB(255, 0, 0)},
        {"4000 x 3000 into 1200 x 900: one half", 4000, 3000, 1, 1200, 900, 2000, 1500, 4000, 3000,
         RGB(255, 0, 0)},
        {"turned a quarter (EXIF 6): sides swap", 4000, 3000, 6, 300, 200, 375, 500, 3000, 4000,
         RGB(255, 0, 0)},
        {"turned half (EXIF 3): the blue half shows left", 4000, 3000, 3, 300, 200, 500, 375, 4000,
         3000, RGB(0, 0, 255)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestFrame frame(row.width, row.height, true);
        const auto picture = kx::imaging::decodeScaled(
            &frame, row.width, row.height, row.orientation, row.boxWidth, row.boxHeight);
        // Stops here on failure, as the lines below dereference the result.
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(frame.fullCopies, 0u) << "the whole picture is never decoded";
        EXPECT_EQ(frame.scaledCopies, 1u);
        EXPECT_EQ(picture->width, row.dibWidth);
        EXPECT_EQ(picture->height, row.dibHeight);
        EXPECT_EQ(picture->pictureWidth, row.shownWidth);
        EXPECT_EQ(picture->pictureHeight, row.shownHeight);
        EXPECT_EQ(pixelAt(*picture, 0, 0), row.topLeft);
    }
}

// An empty result tells the caller to decode in full. In the third row 400 x 300 fits the box as
// 300 x 225, but 1/2 gives just 200 x 150, so the frame answers with its full size.
TEST(ScaledDecode, LeavesTheWholeDecodeWhereScalingIsNoHelp) {
    struct Row {
        const char* name;
        bool scales;
        UINT width, height;
        int boxWidth, boxHeight;
    };
    const Row rows[] = {
        {"the decoder offers no scaling", false, 4000, 3000, 300, 200},
        {"the picture fits the box already", true, 300, 200, 300, 200},
        {"no scale smaller than the picture covers the fit", true, 400, 300, 300, 250},
        {"no box", true, 4000, 3000, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestFrame frame(row.width, row.height, row.scales);
        EXPECT_FALSE(
            kx::imaging::decodeScaled(&frame, row.width, row.height, 1, row.boxWidth, row.boxHeight)
                .has_value());
        // The choice falls before any pixels are copied, so a refusal costs no decode.
        EXPECT_EQ(frame.scaledCopies, 0u);
    }
}

}  // namespace

// Glyphs drawn from kept pictures: as filling their outlines draws them, apart by font, glyph,
// size and colour, and filled as outlines where keeping them would not serve.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "glyph_masks.h"
#include "surface/qt_surface.h"

namespace surface {
namespace {

using canvas::FillRule;
using canvas::Matrix;
using canvas::Paint;

constexpr Device kScreen{96, 96};
const Paint kBlack{0, 0, 0, 1};

// A glyph-like outline in em units: a bowl (a ring of curves) beside a slanted stem.
canvas::Path letter() {
    canvas::Path p;
    p.moveTo({0.1, 0.5});
    p.cubicTo({0.1, 0.2}, {0.5, 0.2}, {0.5, 0.5});
    p.cubicTo({0.5, 0.8}, {0.1, 0.8}, {0.1, 0.5});
    p.close();
    p.moveTo({0.2, 0.5});
    p.cubicTo({0.2, 0.7}, {0.4, 0.7}, {0.4, 0.5});
    p.cubicTo({0.4, 0.3}, {0.2, 0.3}, {0.2, 0.5});
    p.close();
    p.moveTo({0.6, 0.1});
    p.lineTo({0.7, 0.1});
    p.lineTo({0.9, 0.9});
    p.lineTo({0.8, 0.9});
    p.close();
    return p;
}

canvas::Path square() {
    canvas::Path p;
    p.addRect(0, 0, 1, 1);
    return p;
}

// The largest difference of one channel between two images of one size.
int largestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

int inked(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        }
    }
    return count;
}

// Each glyph drawn under `m`, once from its picture and once as its outline.
struct Drawn {
    std::unique_ptr<QtSurface> glyphs = QtSurface::createImage({80, 80}, kScreen);
    std::unique_ptr<QtSurface> outlines = QtSurface::createImage({80, 80}, kScreen);

    void draw(const canvas::GlyphId& id, const canvas::Path& outline, const Matrix& m,
              const Paint& paint = kBlack) {
        glyphs->setTransform(m);
        glyphs->fillGlyph(id, outline, paint);
        outlines->setTransform(m);
        outlines->fillPath(outline, FillRule::NonZero, paint);
    }
};

// Every size, turn and place in a pixel comes out as the outline would have it: to rounding
// where the origin is on a kept step, and off by at most the eighth of a pixel the origin is
// moved by between steps (a straight edge's coverage by an eighth, 32 of 255).
TEST(GlyphMasksTest, GlyphsLookAsTheirOutlinesFilled) {
    const struct {
        Matrix m;
        int tolerance;
    } cases[] = {
        {{12, 0, 0, 12, 5, 20}, 1},         // text size, origin on a pixel
        {{12, 0, 0, 12, 5.25, 40.5}, 1},    // origin on a kept step
        {{30, 0, 0, -30, 40, 75}, 1},       // larger, flipped as pages flip their y
        {{10, 6, -6, 10, 50, 10}, 1},       // turned
        {{9, 0, 3, 9, 20.125, 60.375}, 48}, // skewed, between kept steps
    };
    for (const auto& [m, tolerance] : cases) {
        Drawn drawn;
        drawn.draw({1, 7}, letter(), m);
        EXPECT_LE(largestDifference(*drawn.glyphs->image(), *drawn.outlines->image()), tolerance)
            << m.a << " " << m.b << " " << m.c << " " << m.d << " " << m.e << " " << m.f;
        EXPECT_GT(inked(*drawn.glyphs->image()), 10);
    }
}

// A glyph drawn again at other places reuses its picture, and lands where its origin is.
TEST(GlyphMasksTest, AKeptGlyphIsPlacedAtEachOrigin) {
    Drawn drawn;
    for (int i = 0; i < 6; ++i) {
        drawn.draw({2, 3}, square(), Matrix{8, 0, 0, 8, 2.0 + 12 * i, 30});
    }
    EXPECT_EQ(largestDifference(*drawn.glyphs->image(), *drawn.outlines->image()), 0);
    EXPECT_EQ(drawn.glyphs->image()->pixel(64, 33), qRgb(0, 0, 0));
}

// Pictures are kept by font and glyph, size and colour: nothing drawn before stands in for
// another font's glyph of the same number, another size or another colour.
TEST(GlyphMasksTest, GlyphsAreKeptApart) {
    canvas::Path wide;
    wide.addRect(0, 0, 2, 0.5);
    Drawn drawn;
    drawn.draw({10, 1}, square(), Matrix{10, 0, 0, 10, 5, 5});
    drawn.draw({11, 1}, wide, Matrix{10, 0, 0, 10, 5, 25});                 // another font
    drawn.draw({10, 1}, square(), Matrix{20, 0, 0, 20, 5, 45});             // another size
    drawn.draw({10, 1}, square(), Matrix{10, 0, 0, 10, 45, 5}, {1, 0, 0, 1}); // another colour
    drawn.draw({10, 1}, square(), Matrix{10, 0, 0, 10, 45, 25}, {0, 0, 1, 0.5});
    EXPECT_EQ(largestDifference(*drawn.glyphs->image(), *drawn.outlines->image()), 0);
    EXPECT_EQ(drawn.glyphs->image()->pixel(22, 27), qRgb(0, 0, 0)) << "the wide glyph";
    EXPECT_EQ(drawn.glyphs->image()->pixel(22, 62), qRgb(0, 0, 0)) << "the larger square";
    EXPECT_EQ(drawn.glyphs->image()->pixel(50, 10), qRgb(255, 0, 0));
}

// Large glyphs, glyphs without a name and glyphs drawn with hard edges are filled as outlines,
// and what the keeping does for them leaves no picture behind.
TEST(GlyphMasksTest, GlyphsNotWorthKeepingAreFilledAsOutlines) {
    GlyphMasks& masks = GlyphMasks::forThisThread();
    const size_t before = masks.size();
    Drawn large;
    large.draw({20, 1}, letter(), Matrix{400, 0, 0, 400, -100, -100});
    EXPECT_EQ(largestDifference(*large.glyphs->image(), *large.outlines->image()), 0);
    Drawn unnamed;
    unnamed.draw({0, 1}, letter(), Matrix{20, 0, 0, 20, 10, 10});
    EXPECT_EQ(largestDifference(*unnamed.glyphs->image(), *unnamed.outlines->image()), 0);
    Drawn hard;
    hard.glyphs->setAntialias(false);
    hard.outlines->setAntialias(false);
    hard.draw({21, 1}, letter(), Matrix{20, 0, 0, 20, 10.3, 10.6});
    EXPECT_EQ(largestDifference(*hard.glyphs->image(), *hard.outlines->image()), 0);
    EXPECT_EQ(masks.size(), before);
}

// Past its budget the keeping lets every picture go and starts again; drawing goes on.
TEST(GlyphMasksTest, TheKeptPicturesStayWithinTheirBudget) {
    GlyphMasks& masks = GlyphMasks::forThisThread();
    const QTransform big(200, 0, 0, 200, 0, 0);  // 200 x 200 pixels, 160 KB each
    for (uint64_t glyph = 1; glyph <= 400; ++glyph) {
        ASSERT_TRUE(masks.place({30, glyph}, square(), big, Qt::black));
        ASSERT_LE(masks.bytes(), GlyphMasks::kMaxBytes);
    }
    EXPECT_LT(masks.size(), 400U);
}

}  // namespace
}  // namespace surface

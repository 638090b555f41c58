// Glyph outlines filled once per size, colour and place within a pixel, and kept: drawing a
// page's text then composites small pictures instead of filling every outline again.
#pragma once

#include <QImage>
#include <QPoint>
#include <QTransform>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "surface/canvas.h"

namespace surface {

/// A filled glyph: its picture (premultiplied ARGB) and where the picture's top left lies from
/// the pixel the glyph's origin is kept in.
struct GlyphMask {
    QImage picture;
    QPoint offset;
};

/// A kept glyph's picture and the device pixel its top left goes to.
struct PlacedGlyph {
    const QImage* picture = nullptr;
    QPoint at;
};

/// One thread's filled glyphs, at most `kMaxBytes` of pictures; past that they are all let go
/// and filled again as they are needed. Qt's images are not shared between threads, hence one
/// per thread.
class GlyphMasks {
  public:
    static constexpr qsizetype kMaxBytes = qsizetype{32} << 20;
    /// Glyphs wider or taller than this many pixels are not kept.
    static constexpr int kMaxSide = 256;
    /// Steps in which the origin's place within a pixel is kept, across and down.
    static constexpr int kSubpixels = 4;

    static GlyphMasks& forThisThread();

    /// The glyph `id` with outline `outline`, antialiased in `color` under `toDevice`, its
    /// origin moved to the nearest of the kept places in a pixel; nothing when the glyph is too
    /// large to keep or its transform is not finite.
    std::optional<PlacedGlyph> place(const canvas::GlyphId& id, const canvas::Path& outline,
                                     const QTransform& toDevice, const QColor& color);

    qsizetype bytes() const { return bytes_; }
    size_t size() const { return masks_.size(); }

  private:
    struct Key {
        canvas::GlyphId id;
        int32_t m11, m12, m21, m22;  // the transform's linear part, in 1/kScaleSteps pixels
        uint8_t subpixelX, subpixelY;
        uint64_t color;  // QRgba64
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };

    std::unordered_map<Key, GlyphMask, KeyHash> masks_;
    qsizetype bytes_ = 0;
};

}  // namespace surface

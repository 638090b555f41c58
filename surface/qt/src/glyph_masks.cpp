#include "glyph_masks.h"

#include <QPainter>
#include <cmath>
#include <functional>

#include "canvas_qt.h"

namespace surface {

namespace {

// The linear part is kept to 1/64 of a device pixel per outline unit: glyphs of the same size
// share a picture, and one unit (an em) is off by less than 1/128 of a pixel.
constexpr double kScaleSteps = 64;
// Quantised values past this (a transform or a place far off any page) are left to the
// outline filler.
constexpr double kMaxSteps = 1 << 24;

std::optional<int32_t> quantised(double v) {
    const double q = std::round(v * kScaleSteps);
    if (!(std::abs(q) < kMaxSteps)) {
        return std::nullopt;
    }
    return int32_t(q);
}

}  // namespace

size_t GlyphMasks::KeyHash::operator()(const Key& k) const {
    size_t h = std::hash<uint64_t>{}(k.id.font);
    const auto mix = [&h](uint64_t v) { h ^= std::hash<uint64_t>{}(v) + 0x9e3779b97f4a7c15 + (h << 6) + (h >> 2); };
    mix(k.id.glyph);
    mix(uint64_t(uint32_t(k.m11)) << 32 | uint32_t(k.m12));
    mix(uint64_t(uint32_t(k.m21)) << 32 | uint32_t(k.m22));
    mix(uint64_t(k.subpixelX) << 8 | k.subpixelY);
    mix(k.color);
    return h;
}

GlyphMasks& GlyphMasks::forThisThread() {
    thread_local GlyphMasks masks;
    return masks;
}

std::optional<PlacedGlyph> GlyphMasks::place(const canvas::GlyphId& id,
                                             const canvas::Path& outline,
                                             const QTransform& toDevice, const QColor& color) {
    const std::optional<int32_t> m11 = quantised(toDevice.m11());
    const std::optional<int32_t> m12 = quantised(toDevice.m12());
    const std::optional<int32_t> m21 = quantised(toDevice.m21());
    const std::optional<int32_t> m22 = quantised(toDevice.m22());
    // The origin in steps of a pixel: the pixel it is kept in and the step within it.
    const double stepsX = std::round(toDevice.dx() * kSubpixels);
    const double stepsY = std::round(toDevice.dy() * kSubpixels);
    if (!m11 || !m12 || !m21 || !m22 || !(std::abs(stepsX) < kMaxSteps) ||
        !(std::abs(stepsY) < kMaxSteps)) {
        return std::nullopt;
    }
    const QPoint origin(int(std::floor(stepsX / kSubpixels)), int(std::floor(stepsY / kSubpixels)));
    const Key key{id,
                  *m11,
                  *m12,
                  *m21,
                  *m22,
                  uint8_t(int(stepsX) - origin.x() * kSubpixels),
                  uint8_t(int(stepsY) - origin.y() * kSubpixels),
                  color.rgba64()};
    const auto placed = [&origin](const GlyphMask& mask) {
        return PlacedGlyph{&mask.picture, origin + mask.offset};
    };
    if (const auto found = masks_.find(key); found != masks_.end()) {
        return placed(found->second);
    }

    // The outline under the kept transform, its origin at the kept place in the pixel.
    const canvas::Matrix kept{*m11 / kScaleSteps,
                              *m12 / kScaleSteps,
                              *m21 / kScaleSteps,
                              *m22 / kScaleSteps,
                              double(key.subpixelX) / kSubpixels,
                              double(key.subpixelY) / kSubpixels};
    const std::optional<canvas::RectF> box = outline.transformed(kept).bounds();
    if (!box) {
        return std::nullopt;
    }
    // A pixel of margin on each side holds the antialiased edge.
    const double left = std::floor(box->left) - 1;
    const double top = std::floor(box->top) - 1;
    const double width = std::ceil(box->right) + 1 - left;
    const double height = std::ceil(box->bottom) + 1 - top;
    if (!(width <= kMaxSide && height <= kMaxSide)) {
        return std::nullopt;
    }
    GlyphMask mask{QImage(int(width), int(height), QImage::Format_ARGB32_Premultiplied),
                   QPoint(int(left), int(top))};
    mask.picture.fill(Qt::transparent);
    {
        QPainter painter(&mask.picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setTransform(qtTransform(kept * canvas::Matrix::translation(-left, -top)));
        painter.fillPath(qtPath(outline, canvas::FillRule::NonZero), color);
    }
    if (bytes_ + mask.picture.sizeInBytes() > kMaxBytes) {
        masks_.clear();
        bytes_ = 0;
    }
    bytes_ += mask.picture.sizeInBytes();
    return placed(masks_.emplace(key, std::move(mask)).first->second);
}

}  // namespace surface

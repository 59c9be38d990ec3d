/*
 * Resizes an RGBA picture in two separable passes, across and then down. For each axis, axisTaps
 * works out which source pixels feed a target pixel and with what weight. The first pass decodes
 * sRGB and gathers alpha-weighted colours into a float buffer of target width and source height,
 * and the second combines its rows and converts the result back to bytes. Keeping floats between
 * the passes means rounding to bytes happens just once.
 */
#include "SmoothScale.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace yax {

namespace {

// The sRGB transfer curve, both ways.
float toLinear(int value) {
    const float v = static_cast<float>(value) / 255.0f;
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}
std::uint8_t toSrgb(float linear) {
    // The clamp absorbs weight sums that float rounding has pushed slightly above 1, which would
    // otherwise overflow the byte.
    const float v = std::clamp(linear, 0.0f, 1.0f);
    const float s = v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
    return static_cast<std::uint8_t>(std::lround(s * 255.0f));
}

// For each target position along an axis, the source positions and their weights (summing to 1).
struct Tap {
    int source;
    float weight;
};
std::vector<std::vector<Tap>> axisTaps(int from, int to) {
    std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(to));
    const double scale = static_cast<double>(from) / to;
    for (int t = 0; t < to; ++t) {
        auto& out = taps[static_cast<std::size_t>(t)];
        if (to < from) {
            // The source interval the target pixel covers, each source pixel by its overlap.
            const double begin = t * scale, end = (t + 1) * scale;
            for (int s = static_cast<int>(begin); s < from && s < end; ++s) {
                const double overlap = std::min<double>(end, s + 1) - std::max<double>(begin, s);
                if (overlap > 0) out.push_back({s, static_cast<float>(overlap / scale)});
            }
        } else {
            // The two source pixels around the target pixel's centre.
            const double centre = std::clamp((t + 0.5) * scale - 0.5, 0.0, static_cast<double>(from - 1));
            // The centre is clamped to the source, so targets at either border repeat the edge
            // pixel instead of reaching outside.
            const int left = static_cast<int>(centre);
            const float right = static_cast<float>(centre - left);
            out.push_back({left, 1.0f - right});
            if (right > 0 && left + 1 < from) out.push_back({left + 1, right});
        }
    }
    return taps;
}

}  // namespace

RgbaImage smoothResize(const RgbaImage& picture, int width, int height) {
    RgbaImage out;
    out.width = std::max(width, 1);
    out.height = std::max(height, 1);
    out.rgba.assign(4 * static_cast<std::size_t>(out.width) * out.height, 0);
    // An empty source gives a fully transparent black picture of the requested size.
    if (picture.width <= 0 || picture.height <= 0) return out;
    std::array<float, 256> linear{};
    for (int i = 0; i < 256; ++i) linear[static_cast<std::size_t>(i)] = toLinear(i);

    // Across first, row by row, into premultiplied linear red, green, blue and alpha.
    const auto across = axisTaps(picture.width, out.width);
    const auto down = axisTaps(picture.height, out.height);
    const std::size_t stride = 4 * static_cast<std::size_t>(out.width);
    // Starts at zero because the taps below add to it.
    std::vector<float> rows(stride * static_cast<std::size_t>(picture.height), 0.0f);
    for (int y = 0; y < picture.height; ++y) {
        const std::uint8_t* src = picture.rgba.data() + 4 * static_cast<std::size_t>(y) * picture.width;
        float* dst = rows.data() + stride * static_cast<std::size_t>(y);
        for (int x = 0; x < out.width; ++x, dst += 4)
            for (const Tap& tap : across[static_cast<std::size_t>(x)]) {
                const std::uint8_t* p = src + 4 * static_cast<std::size_t>(tap.source);
                const float a = tap.weight * static_cast<float>(p[3]) / 255.0f;
                dst[0] += a * linear[p[0]];
                dst[1] += a * linear[p[1]];
                dst[2] += a * linear[p[2]];
                dst[3] += a;
            }
    }
    // Then down, and back to straight sRGB.
    std::vector<float> sum(stride);
    for (int y = 0; y < out.height; ++y) {
        std::fill(sum.begin(), sum.end(), 0.0f);
        for (const Tap& tap : down[static_cast<std::size_t>(y)]) {
            const float* src = rows.data() + stride * static_cast<std::size_t>(tap.source);
            for (std::size_t i = 0; i < stride; ++i) sum[i] += tap.weight * src[i];
        }
        std::uint8_t* dst = out.rgba.data() + stride * static_cast<std::size_t>(y);
        for (std::size_t i = 0; i < stride; i += 4) {
            const float a = sum[i + 3];
            // Dividing by alpha undoes the premultiplication. An opaque red pixel averaged with a
            // transparent one sums to red 0.5 and alpha 0.5, so red returns to 255 and alpha
            // becomes 128. Zero alpha has no colour to recover and gives black.
            for (int c = 0; c < 3; ++c) dst[i + c] = a > 0 ? toSrgb(sum[i + c] / a) : 0;
            dst[i + 3] = static_cast<std::uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255.0f));
        }
    }
    return out;
}

}  // namespace yax

#include "voice/RealFft.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

// The size real samples are read as size / 2 complex ones, even samples real and odd ones
// imaginary, and transformed at half the size; one pass over the result then separates the
// spectra of the even and the odd samples and joins them into the spectrum of all of them. The
// half-size transform is an iterative radix-2 one, two stages to a pass, over separate real and
// imaginary arrays: its inner loops run over contiguous values, which the compiler vectorises.

namespace
{
/** The twiddles of one stage: cos and sin of e^(-2 pi i k / n) for the stage's k, from 0. */
struct Twiddles
{
    const double* cos;
    const double* sin;
};

/** One stage on two neighbouring blocks of h values: a + w b and a - w b. The blocks never
    overlap, which the compiler is told so that it can vectorise the loop. */
void butterflies (double* __restrict ar, double* __restrict ai, double* __restrict br, double* __restrict bi, int h,
                  Twiddles w) noexcept
{
    for (int k = 0; k < h; ++k)
    {
        const double tr = w.cos[k] * br[k] - w.sin[k] * bi[k];
        const double ti = w.cos[k] * bi[k] + w.sin[k] * br[k];
        br[k] = ar[k] - tr;
        bi[k] = ai[k] - ti;
        ar[k] += tr;
        ai[k] += ti;
    }
}

/** Two stages on four neighbouring blocks a, b, c, d of h values, in one pass instead of two: the
    first joins a with b and c with d by the twiddles w, the second then a with c by v and b with d
    by x. */
void butterflyPairs (double* __restrict ar, double* __restrict ai, double* __restrict br, double* __restrict bi,
                     double* __restrict cr, double* __restrict ci, double* __restrict dr, double* __restrict di, int h,
                     Twiddles w, Twiddles v, Twiddles x) noexcept
{
    for (int k = 0; k < h; ++k)
    {
        const double tr = w.cos[k] * br[k] - w.sin[k] * bi[k], ti = w.cos[k] * bi[k] + w.sin[k] * br[k];
        const double ur = w.cos[k] * dr[k] - w.sin[k] * di[k], ui = w.cos[k] * di[k] + w.sin[k] * dr[k];
        const double a1r = ar[k] + tr, a1i = ai[k] + ti, b1r = ar[k] - tr, b1i = ai[k] - ti;
        const double c1r = cr[k] + ur, c1i = ci[k] + ui, d1r = cr[k] - ur, d1i = ci[k] - ui;

        const double pr = v.cos[k] * c1r - v.sin[k] * c1i, pi = v.cos[k] * c1i + v.sin[k] * c1r;
        const double qr = x.cos[k] * d1r - x.sin[k] * d1i, qi = x.cos[k] * d1i + x.sin[k] * d1r;
        ar[k] = a1r + pr;
        ai[k] = a1i + pi;
        cr[k] = a1r - pr;
        ci[k] = a1i - pi;
        br[k] = b1r + qr;
        bi[k] = b1i + qi;
        dr[k] = b1r - qr;
        di[k] = b1i - qi;
    }
}
} // namespace

RealFft::RealFft (int order)
{
    order = std::clamp (order, kMinOrder, kMaxOrder);
    size = 1 << order;
    half = size / 2;
    const int halfOrder = order - 1;

    bitReversed.resize ((size_t) half);
    for (int n = 0; n < half; ++n)
    {
        int reversed = 0;
        for (int bit = 0; bit < halfOrder; ++bit)
            reversed |= ((n >> bit) & 1) << (halfOrder - 1 - bit);
        bitReversed[(size_t) n] = reversed;
    }

    // Each twiddle from its own angle rather than by rotation, so errors do not add up over a stage.
    constexpr double twoPi = juce::MathConstants<double>::twoPi;
    stageCos.resize ((size_t) half);
    stageSin.resize ((size_t) half);
    stageSinInverse.resize ((size_t) half);
    for (int h = 1; h < half; h *= 2)
    {
        for (int k = 0; k < h; ++k)
        {
            const double angle = twoPi * k / (2 * h);
            stageCos[(size_t) (h - 1 + k)] = std::cos (angle);
            stageSin[(size_t) (h - 1 + k)] = -std::sin (angle);
            stageSinInverse[(size_t) (h - 1 + k)] = std::sin (angle);
        }
    }

    splitCos.resize ((size_t) (size / 4 + 1));
    splitSin.resize (splitCos.size());
    for (int k = 0; k <= size / 4; ++k)
    {
        const double angle = twoPi * k / size;
        splitCos[(size_t) k] = std::cos (angle);
        splitSin[(size_t) k] = -std::sin (angle);
    }

    re.resize ((size_t) half);
    im.resize ((size_t) half);
}

template <bool inverse>
void RealFft::transformHalf() noexcept
{
    double* const r = re.data();
    double* const i = im.data();

    // The first two stages together: their twiddles are 1 and -i (i inverse), which need no product.
    for (int b = 0; b < half; b += 4)
    {
        const double s0r = r[b] + r[b + 1], s0i = i[b] + i[b + 1];
        const double d0r = r[b] - r[b + 1], d0i = i[b] - i[b + 1];
        const double s1r = r[b + 2] + r[b + 3], s1i = i[b + 2] + i[b + 3];
        const double d1r = r[b + 2] - r[b + 3], d1i = i[b + 2] - i[b + 3];
        const double tr = inverse ? -d1i : d1i;
        const double ti = inverse ? d1r : -d1r;
        r[b] = s0r + s1r;
        i[b] = s0i + s1i;
        r[b + 2] = s0r - s1r;
        i[b + 2] = s0i - s1i;
        r[b + 1] = d0r + tr;
        i[b + 1] = d0i + ti;
        r[b + 3] = d0r - tr;
        i[b + 3] = d0i - ti;
    }

    const auto stage = [this] (int h) {
        return Twiddles { stageCos.data() + h - 1, (inverse ? stageSinInverse : stageSin).data() + h - 1 };
    };

    int h = 4;
    for (; 4 * h <= half; h *= 4)
    {
        const Twiddles joinBlocks = stage (h), joinPairs = stage (2 * h);
        const Twiddles joinPairsLater { joinPairs.cos + h, joinPairs.sin + h };
        for (int b = 0; b < half; b += 4 * h)
            butterflyPairs (r + b, i + b, r + b + h, i + b + h, r + b + 2 * h, i + b + 2 * h, r + b + 3 * h, i + b + 3 * h, h,
                            joinBlocks, joinPairs, joinPairsLater);
    }

    if (h < half)
        for (int b = 0; b < half; b += 2 * h)
            butterflies (r + b, i + b, r + b + h, i + b + h, h, stage (h));
}

void RealFft::forward (double* data) noexcept
{
    for (int n = 0; n < half; ++n)
    {
        const int from = 2 * bitReversed[(size_t) n];
        re[(size_t) n] = data[from];
        im[(size_t) n] = data[from + 1];
    }

    transformHalf<false>();

    // Z = E + i O, with E and O the spectra of the even and the odd samples: E[k] is half of
    // Z[k] + conj Z[half - k], O[k] half of -i (Z[k] - conj Z[half - k]); X[k] = E[k] + w^k O[k]
    // and X[half - k] = conj (E[k] - w^k O[k]), w = e^(-2 pi i / size).
    data[0] = re[0] + im[0];
    data[1] = re[0] - im[0];
    for (int k = 1; k <= half / 2; ++k)
    {
        const int m = half - k;
        const double er = 0.5 * (re[(size_t) k] + re[(size_t) m]);
        const double ei = 0.5 * (im[(size_t) k] - im[(size_t) m]);
        const double oddR = 0.5 * (im[(size_t) k] + im[(size_t) m]);
        const double oddI = -0.5 * (re[(size_t) k] - re[(size_t) m]);
        const double wc = splitCos[(size_t) k], ws = splitSin[(size_t) k];
        const double tr = wc * oddR - ws * oddI;
        const double ti = wc * oddI + ws * oddR;
        data[2 * k] = er + tr;
        data[2 * k + 1] = ei + ti;
        data[2 * m] = er - tr;
        data[2 * m + 1] = ti - ei;
    }
}

void RealFft::inverse (double* data) noexcept
{
    // The forward pass's last step undone: E[k] is half of X[k] + conj X[half - k], O[k] half of
    // conj (w^k) (X[k] - conj X[half - k]); Z[k] = E[k] + i O[k] and Z[half - k] = conj E[k] + i conj O[k].
    const double x0 = data[0], xHalf = data[1];
    data[0] = 0.5 * (x0 + xHalf);
    data[1] = 0.5 * (x0 - xHalf);
    for (int k = 1; k <= half / 2; ++k)
    {
        const int m = half - k;
        const double xr = data[2 * k], xi = data[2 * k + 1], yr = data[2 * m], yi = -data[2 * m + 1];
        const double er = 0.5 * (xr + yr), ei = 0.5 * (xi + yi);
        const double dr = 0.5 * (xr - yr), di = 0.5 * (xi - yi);
        const double wc = splitCos[(size_t) k], ws = -splitSin[(size_t) k];
        const double oddR = wc * dr - ws * di;
        const double oddI = wc * di + ws * dr;
        data[2 * k] = er - oddI;
        data[2 * k + 1] = ei + oddR;
        data[2 * m] = er + oddI;
        data[2 * m + 1] = oddR - ei;
    }

    for (int n = 0; n < half; ++n)
    {
        const int from = 2 * bitReversed[(size_t) n];
        re[(size_t) n] = data[from];
        im[(size_t) n] = data[from + 1];
    }

    transformHalf<true>();

    const double scale = 1.0 / half;
    for (int n = 0; n < half; ++n)
    {
        data[2 * n] = re[(size_t) n] * scale;
        data[2 * n + 1] = im[(size_t) n] * scale;
    }
}

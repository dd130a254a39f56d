#pragma once

#include <vector>

/** A forward and inverse FFT of real samples in double precision, 2^order points, in place.

    The pitch tracker sums products of its samples through it: such sums are to run in double,
    which the framework's float FFT cannot give. The constructor makes the tables and the work
    space; the transforms allocate nothing and may run on the analysis thread.

    The half spectrum is packed into the size values the samples occupied: data[0] = X[0] and
    data[1] = X[size / 2], both real, then data[2k] and data[2k + 1] = the real and imaginary parts
    of X[k] for k = 1 .. size / 2 - 1, where X[k] = the sum over n of x[n] e^(-2 pi i k n / size). */
class RealFft
{
public:
    static constexpr int kMinOrder = 3, kMaxOrder = 16;

    /** order is limited to kMinOrder..kMaxOrder. */
    explicit RealFft (int order);

    int getSize() const noexcept { return size; }

    /** size real samples in, the packed half spectrum out. */
    void forward (double* data) noexcept;

    /** A packed half spectrum in, size real samples out: inverse (forward (x)) gives x again. */
    void inverse (double* data) noexcept;

private:
    /** The complex FFT of the half-size sequence in re and im, in bit-reversed order on entry and
        in natural order on return; the inverse turns every twiddle the other way. */
    template <bool inverse>
    void transformHalf() noexcept;

    int size = 0, half = 0;
    std::vector<int> bitReversed;
    // e^(-2 pi i k / (2 h)) for k = 0 .. h - 1, at h - 1 + k: the twiddles of the stage that joins
    // blocks of h values; the inverse's sines have the other sign.
    std::vector<double> stageCos, stageSin, stageSinInverse;
    // e^(-2 pi i k / size) for k = 0 .. size / 4: what joins the spectra of the even and odd samples.
    std::vector<double> splitCos, splitSin;
    std::vector<double> re, im;
};

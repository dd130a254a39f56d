#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <array>
#include <initializer_list>

/** A shape a painter draws frame after frame from the same few numbers (the box it sits in, the UI
    scale, a setting it shows): built again only when one of them differs from the last frame's,
    and otherwise handed back as it stands. A path built anew takes memory as it grows; a kept one
    keeps its storage too when it is rebuilt, so a frame that repeats the last builds nothing and
    takes nothing from the heap. One KeptPath holds one shape. */
class KeptPath
{
public:
    static constexpr size_t kMaxNumbers = 8;

    /** The shape for these numbers: the one kept from the last call when they are the same, else
        the path emptied and handed to build (a callable taking juce::Path&) to be drawn anew. */
    template <typename Build>
    const juce::Path& get (std::initializer_list<float> numbers, Build&& build)
    {
        jassert (numbers.size() <= kMaxNumbers);
        const auto count = std::min (numbers.size(), kMaxNumbers);
        const auto first = numbers.begin(), last = numbers.begin() + count;

        if (! built || count != keyCount || ! std::equal (first, last, key.begin()))
        {
            path.clear();
            build (path);
            std::copy (first, last, key.begin());
            keyCount = count;
            built = true;
        }

        return path;
    }

private:
    juce::Path path;
    std::array<float, kMaxNumbers> key {};
    size_t keyCount = 0;
    bool built = false;
};
